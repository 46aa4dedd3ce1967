#pragma once
// The state an engine instance owns for the subsystems game code reaches through static
// accessors (the clock, input, random streams, resources, templates, render settings, layer
// names). Each subsystem keeps its state in a struct of its own, made in the current context on
// first use, so the context names no subsystem and a new engine starts from defaults.
//
// The current context is the one of the engine made last (until it goes). Before any engine
// exists, and after the current one went, a detached context stands in, so tools and tests
// without an engine still work; an engine never sees what was put there.
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Context {
  public:
    Context() = default;
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    ~Context();

    static Context& Current() { return current_ ? *current_ : Detached(); }
    // The engine's side: make this context current, or stop it being current.
    void MakeCurrent() { current_ = this; }
    void Release() {
        if (current_ == this) current_ = nullptr;
    }

    // The state of type T (default-constructed on first use). Cost: an index and a test.
    template <class T>
    T& Get() {
        const std::size_t i = SlotOf<T>();
        if (i >= slots_.size()) slots_.resize(i + 1);
        std::unique_ptr<SlotBase>& slot = slots_[i];
        if (!slot) slot = std::make_unique<Holder<T>>();
        return static_cast<Holder<T>&>(*slot).value;
    }

  private:
    struct SlotBase {
        virtual ~SlotBase() = default;
    };
    template <class T>
    struct Holder final : SlotBase {
        T value{};
    };
    static std::size_t NextSlot();
    template <class T>
    static std::size_t SlotOf() {
        static const std::size_t slot = NextSlot();
        return slot;
    }
    static Context& Detached();

    inline static Context* current_ = nullptr;
    std::vector<std::unique_ptr<SlotBase>> slots_;
};

}  // namespace engine
