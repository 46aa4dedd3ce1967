// Scaling of the scene core: a scene switch that destroys n objects, and a frame with n routines
// waiting. Goals (optimised build): both grow linearly; a switch away from 16,000 objects under
// 5 ms; 4,000 routines waiting for time under 0.3 ms a frame.
#include <benchmark/benchmark.h>

#include "engine/Engine.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"

namespace {

constexpr float kStep = 1.0f / 30.0f;

struct Ticker : engine::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

// Waits far longer than any run, or a frame at a time.
struct Sleeper : engine::Component {
    bool everyFrame = false;
    engine::Routine Sleep() {
        for (;;) {
            if (everyFrame) {
                co_await engine::NextFrame{};
            } else {
                co_await engine::WaitForSeconds{1.0e6f};
            }
        }
    }
    void Start() override { StartCoroutine(Sleep()); }
};

// n objects in trees of eight (a root and seven children), each with a component.
void BuildObjects(int n) {
    for (int i = 0; i < n; i += 8) {
        auto& root = engine::GameObject::Create("root");
        root.AddComponent<Ticker>();
        for (int k = 1; k < 8 && i + k < n; ++k)
            engine::GameObject::Create("child", &root.transform()).AddComponent<Ticker>();
    }
}

void BM_SceneSwitchDestroying(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine engine;
    engine::World& world = engine.world();
    world.RegisterScene(0, "full", [n] { BuildObjects(n); });
    world.RegisterScene(1, "empty", [] {});
    for (auto _ : state) {
        state.PauseTiming();
        world.LoadScene(0);
        engine.RunFrames(1, kStep);  // awake and started, as a played scene is
        state.ResumeTiming();
        world.LoadScene(1);
    }
    if (world.ObjectCount() != 0) state.SkipWithError("objects survived the switch");
    state.SetComplexityN(n);
}
BENCHMARK(BM_SceneSwitchDestroying)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void FrameWithRoutines(benchmark::State& state, bool everyFrame) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine engine;
    for (int i = 0; i < n; ++i)
        engine::GameObject::Create("sleeper").AddComponent<Sleeper>().everyFrame = everyFrame;
    engine.RunFrames(2, kStep);
    if (engine.world().RoutineCount() != static_cast<std::size_t>(n))
        state.SkipWithError("routines missing");
    double now = engine::Time::realtimeAsDouble();
    for (auto _ : state) {
        now += kStep;
        engine.Frame(kStep, now);
    }
    state.SetComplexityN(n);
}

void BM_FrameWithRoutinesWaitingForTime(benchmark::State& state) {
    FrameWithRoutines(state, false);
}
BENCHMARK(BM_FrameWithRoutinesWaitingForTime)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// Every routine resumes every frame: the cost of the resumptions themselves.
void BM_FrameWithRoutinesResumingEveryFrame(benchmark::State& state) {
    FrameWithRoutines(state, true);
}
BENCHMARK(BM_FrameWithRoutinesResumingEveryFrame)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace
