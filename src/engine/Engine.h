#pragma once
// The engine: one world, the clock, the systems (tweens, physics, UI, audio, ...) and the frame.
//
// Frame order: pending Starts; physics steps of 0.02 s as many as the frame needs, each
// FixedUpdate then the systems' FixedStep (physics and its callbacks); BeforeUpdate (pointer
// events); Update; routines; AfterRoutines (tweens); LateUpdate; AfterLateUpdate; rendering;
// end-of-frame destruction and scene switches.
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/base/Context.h"
#include "engine/scene/World.h"

namespace engine {

// What an engine is made with.
struct EngineSettings {
    // Seeds the rules stream (--seed); the cosmetic stream derives its own seed from it.
    std::uint64_t seed = 1;
};

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    // Lower runs first within each hook.
    virtual int order() const { return 0; }
    virtual void FixedStep(float /*dt*/) {}
    virtual void BeforeUpdate() {}
    virtual void AfterRoutines() {}
    virtual void AfterLateUpdate() {}
    virtual void EndFrame() {}
};

class Engine {
  public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    World& world() { return *world_; }
    const EngineSettings& settings() const { return settings_; }
    // The state this engine owns behind the static accessors: the clock (Time), the pointer
    // and screen (Input, Screen), the random streams, the text resources, the templates, the
    // render look (reset at every scene load) and the layer names. Made current with the engine.
    Context& context() { return *context_; }

    template <class T>
    T* GetSystem() const {
        for (const auto& s : systems_) {
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        }
        return nullptr;
    }
    template <class T, class... Args>
    T& GetOrAddSystem(Args&&... args) {
        if (T* t = GetSystem<T>()) return *t;
        auto sys = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *sys;
        AddSystem(std::type_index(typeid(T)), std::move(sys));
        return ref;
    }

    // One frame of `unscaledDelta` seconds of real time; `realNow` is the backend clock.
    void Frame(float unscaledDelta, double realNow);
    // Headless convenience: n frames of a fixed step on a clock that advances by the same step.
    void RunFrames(int n, float dt = 1.0f / 30.0f);

    // Called between LateUpdate and the end of the frame; the desktop backend draws here.
    std::function<void()> onRender;

  private:
    struct Entry {
        std::type_index type;
        std::unique_ptr<EngineSystem> system;
    };
    void AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system);

    EngineSettings settings_;
    std::unique_ptr<Context> context_;
    std::vector<Entry> systems_;
    std::unique_ptr<World> world_;
    double fixedAccumulator_ = 0.0;
};

}  // namespace engine
