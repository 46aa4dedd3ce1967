#include "engine/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/render/RenderSettings.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;
}

Engine::Engine(EngineSettings settings)
    : settings_(settings), context_(std::make_unique<Context>()) {
    context_->MakeCurrent();
    Random::SeedStreams(settings_.seed);
    world_ = std::make_unique<World>();
    // Every scene starts from the default look; its builder sets its own.
    world_->onSceneUnloaded.push_back([](int) { RenderSettings::Reset(); });
    g_engine = this;
}

Engine::~Engine() {
    // Objects go first: their components may still talk to systems while being destroyed; the
    // context goes last, as everything may read the clock or draw numbers until then.
    world_.reset();
    systems_.clear();
    if (g_engine == this) g_engine = nullptr;
    context_.reset();
}

Engine& Engine::Current() {
    if (!g_engine) throw std::logic_error("no engine exists");
    return *g_engine;
}

bool Engine::HasCurrent() {
    return g_engine != nullptr;
}

void Engine::AddSystem(std::type_index type, std::unique_ptr<EngineSystem> system) {
    systems_.push_back({type, std::move(system)});
    std::stable_sort(systems_.begin(), systems_.end(), [](const Entry& a, const Entry& b) {
        return a.system->order() < b.system->order();
    });
}

void Engine::Frame(float unscaledDelta, double realNow) {
    TimeState& t = Time::S();
    const float capped = std::min(std::max(unscaledDelta, 0.0f), t.maximumDeltaTime);
    t.unscaledDeltaTime = capped;
    t.deltaTime = capped * t.timeScale;
    t.realtime = realNow;
    t.unscaledTime += capped;
    t.time += t.deltaTime;
    ++t.frameCount;
    Input::RunDriver();

    World& w = *world_;
    w.inFrame = true;
    w.RunPendingStarts();

    // Snapshot of systems: a system may add another while running.
    auto each = [this](auto&& fn) {
        std::vector<EngineSystem*> list;
        list.reserve(systems_.size());
        for (auto& e : systems_) list.push_back(e.system.get());
        for (EngineSystem* s : list) fn(*s);
    };

    fixedAccumulator_ += t.deltaTime;
    // Bounded by the frame cap: at most maximumDeltaTime / fixedDeltaTime steps.
    const int maxSteps = static_cast<int>(t.maximumDeltaTime / t.fixedDeltaTime) + 1;
    int steps = 0;
    while (fixedAccumulator_ + 1e-7 >= t.fixedDeltaTime && steps < maxSteps) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        ++steps;
        t.fixedTime += t.fixedDeltaTime;
        t.inFixedStep = true;
        w.RunFixedUpdate();
        each([&](EngineSystem& s) { s.FixedStep(t.fixedDeltaTime); });
        t.inFixedStep = false;
    }
    if (steps == maxSteps) fixedAccumulator_ = 0.0;

    each([](EngineSystem& s) { s.BeforeUpdate(); });
    w.RunUpdate();
    w.RunRoutines();
    each([](EngineSystem& s) { s.AfterRoutines(); });
    w.RunLateUpdate();
    each([](EngineSystem& s) { s.AfterLateUpdate(); });
    if (onRender) onRender();
    w.inFrame = false;
    w.EndOfFrame(t.time);
    each([](EngineSystem& s) { s.EndFrame(); });
    Input::BeginFrame();
}

void Engine::RunFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) Frame(dt, Time::S().realtime + dt);
}

}  // namespace engine
