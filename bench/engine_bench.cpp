// Per-frame cost of the engine core: 1,000 components updating, and 1,000 running tweens.
// Goal: below 0.1 ms per frame each in an optimised build.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/animation/Tween.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"

namespace {

constexpr int kObjects = 1000;
constexpr float kStep = 1.0f / 30.0f;

struct Drifter : engine::Component {
    void Update() override { transform().Translate({0.001f, 0.0f, 0.0f}); }
};

// Frames of a running engine; the clock advances as it would at 30 frames a second.
void RunFrames(benchmark::State& state, engine::Engine& engine) {
    double now = engine::Time::realtimeAsDouble();
    engine.RunFrames(2, kStep);  // Start calls and tween start-up out of the way
    for (auto _ : state) {
        now += kStep;
        engine.Frame(kStep, now);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_FrameEmptyObjects(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < kObjects; ++i) engine::GameObject::Create("plain");
    RunFrames(state, engine);
}
BENCHMARK(BM_FrameEmptyObjects)->Unit(benchmark::kMicrosecond);

void BM_Frame1000Components(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < kObjects; ++i)
        engine::GameObject::Create("drifter").AddComponent<Drifter>();
    RunFrames(state, engine);
    benchmark::DoNotOptimize(engine.world().ObjectCount());
}
BENCHMARK(BM_Frame1000Components)->Unit(benchmark::kMicrosecond);

void BM_Frame1000Tweens(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < kObjects; ++i) {
        engine::Transform& t = engine::GameObject::Create("tweened").transform();
        engine::Tweens::Move(t, {static_cast<float>(i % 50), 2.0f, 1.0f}, 1.0f)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    RunFrames(state, engine);
    if (engine::Tweens::Count() != static_cast<std::size_t>(kObjects)) {
        state.SkipWithError("tweens ended early");
    }
}
BENCHMARK(BM_Frame1000Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace
