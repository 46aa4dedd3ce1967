// A whole headless level of the real game scene, played by the bot (--autoplay plus) from the
// start screen to the path end, on an in-memory store with a fixed seed. Reports how many
// times faster than real time the level runs (game seconds at 30 frames a second over the
// wall-clock time). Goal: at least 1,000 in an optimised build.
#include <benchmark/benchmark.h>

#include <memory>

#include "autoplay/PlayerBot.h"
#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/SceneId.h"
#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "runner/PlayerMovemennt.h"

namespace {

constexpr float kStep = 1.0f / 30.0f;
constexpr int kMostFrames = 3000;

bool AtPathEnd() {
    const GameManager* gm = GameManager::instance;
    return gm && gm->player && gm->player->endPath;
}

void BM_HeadlessLevelPlayedByTheBot(benchmark::State& state) {
    long frames = 0;
    const engine::LogLevel printed = engine::Log::PrintLevel();
    engine::Log::SetPrintLevel(engine::LogLevel::Off);
    for (auto _ : state) {
        state.PauseTiming();
        auto eng = std::make_unique<engine::Engine>(engine::EngineSettings{.seed = 1});
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        Constant::Set_FirstTime(0);
        VantorInit::ChooseVariant(0);
        content::RegisterGameContent();
        const auto bot = autoplay::MakePlayerBot({}, 1);
        bot->Install();
        state.ResumeTiming();
        eng->world().LoadScene(SceneId::Game);
        int n = 0;
        while (!AtPathEnd() && n < kMostFrames) {
            eng->RunFrames(1, kStep);
            ++n;
        }
        state.PauseTiming();
        if (!AtPathEnd()) state.SkipWithError("the bot did not reach the path end");
        frames += n;
        bot->Uninstall();
        eng.reset();
        engine::PlayerPrefs::Install(nullptr);
        state.ResumeTiming();
    }
    engine::Log::SetPrintLevel(printed);
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    // Game seconds per wall-clock second.
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(frames) * kStep, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessLevelPlayedByTheBot)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
