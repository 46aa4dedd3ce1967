# The two set-up commands: `make play` and `make test`. Everything else is a helper of these.
JOBS ?= $(shell nproc)
GEN := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
BUILD := build
ASAN := build-asan

.PHONY: play test bootstrap build build-asan bench clean

bootstrap:
	@bash scripts/bootstrap

build: bootstrap
	@cmake -S . -B $(BUILD) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

build-asan: bootstrap
	@cmake -S . -B $(ASAN) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DMARROW_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)

play: build
	./$(BUILD)/app/marrow $(ARGS)

# Window tests run on a virtual display when there is no real one.
test: build build-asan
	cd $(BUILD) && ../scripts/with-display ctest --output-on-failure -j $(JOBS)
	cd $(ASAN) && ../scripts/with-display ctest --output-on-failure -j $(JOBS)

bench: build
	./$(BUILD)/bench/marrow_bench

clean:
	rm -rf $(BUILD) $(ASAN)
