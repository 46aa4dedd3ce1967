// The bot's headless level (as in level_bench.cpp) timed without building the scene, at the
// headless default frame of 33 ms and at 100 ms, the longest frame the run's rules hold for.
// The argument is the frame in milliseconds. `game_speed` is game seconds per wall second and
// `frame_us` the wall time of one frame; physics keeps its fixed 20 ms step at either frame.
#include <benchmark/benchmark.h>

#include <chrono>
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

// Longer than the level at either frame; reaching it fails the benchmark.
constexpr double kMostGameSeconds = 100.0;

bool AtPathEnd() {
    const GameManager* gm = GameManager::instance;
    return gm && gm->player && gm->player->endPath;
}

void BM_HeadlessLevelFrames(benchmark::State& state) {
    const float frame = static_cast<float>(state.range(0)) / 1000.0f;
    const engine::LogLevel printed = engine::Log::PrintLevel();
    engine::Log::SetPrintLevel(engine::LogLevel::Off);
    double gameSeconds = 0.0, wallSeconds = 0.0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto eng = std::make_unique<engine::Engine>(engine::EngineSettings{.seed = 1});
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        Constant::Set_FirstTime(0);
        VantorInit::ChooseVariant(0);
        content::RegisterGameContent();
        const auto bot = autoplay::MakePlayerBot({}, 1);
        bot->Install();
        eng->world().LoadScene(SceneId::Game);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        double t = 0.0;
        while (!AtPathEnd() && t < kMostGameSeconds) {
            eng->RunFrames(1, frame);
            t += frame;
            ++frames;
        }
        wallSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += t;
        state.PauseTiming();
        const bool ended = AtPathEnd();
        bot->Uninstall();
        eng.reset();
        engine::PlayerPrefs::Install(nullptr);
        state.ResumeTiming();
        if (!ended) {
            state.SkipWithError("the bot did not reach the path end");
            break;
        }
    }
    engine::Log::SetPrintLevel(printed);
    if (wallSeconds > 0.0 && frames > 0) {
        state.counters["game_speed"] = gameSeconds / wallSeconds;
        state.counters["frame_us"] = 1e6 * wallSeconds / static_cast<double>(frames);
        state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
    }
}
BENCHMARK(BM_HeadlessLevelFrames)->Arg(33)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
