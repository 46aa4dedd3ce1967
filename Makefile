# The two set-up commands: `make play` and `make test`. Everything else is a helper of these.
JOBS ?= $(shell nproc)
LEVELS ?= 1000
# Configures a build folder: Ninja (installed by bootstrap) the first time, as it is after.
configure = if [ -f $(1)/CMakeCache.txt ]; then cmake -S . -B $(1) $(2); \
	else cmake -S . -B $(1) -G Ninja $(2); fi >/dev/null
BUILD := build
ASAN := build-asan
SOAK := build-soak

.PHONY: play test bootstrap build build-asan build-soak soak bench clean

bootstrap:
	@bash scripts/bootstrap

build: bootstrap
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: bootstrap
	@$(call configure,$(ASAN),-DCMAKE_BUILD_TYPE=Debug -DMARROW_SANITIZE=ON -DMARROW_BENCH=OFF)
	@cmake --build $(ASAN) -j $(JOBS)

# The soak's game: the same sanitizers, optimised, so a thousand levels take under an hour
# instead of most of a day. The tests keep the unoptimised sanitizer build, which sees more.
build-soak: bootstrap
	@$(call configure,$(SOAK),-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARROW_SANITIZE=ON -DMARROW_BENCH=OFF)
	@cmake --build $(SOAK) -j $(JOBS) --target marrow

soak: build-soak
	bash scripts/soak $(LEVELS)

play: bootstrap
	@$(call configure,$(BUILD),-DCMAKE_BUILD_TYPE=RelWithDebInfo)
	@cmake --build $(BUILD) -j $(JOBS) --target marrow
	./$(BUILD)/app/marrow $(ARGS)

# Window tests run on a virtual display when there is no real one.
test: build build-asan
	cd $(BUILD) && ../scripts/with-display ctest --output-on-failure -j $(JOBS)
	cd $(ASAN) && ../scripts/with-display ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/bench/marrow_bench

clean:
	rm -rf $(BUILD) $(ASAN) $(SOAK)
