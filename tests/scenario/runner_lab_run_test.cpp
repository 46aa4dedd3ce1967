// The runner lab (--test-track RunnerLab: a wall at 30, tyres at 45, a trampoline at 60 landing
// at 100) played through the executable: held by a scripted finger that never steers, every
// hazard acts; played by the bot, the walls and obstacles are steered round and only the
// trampoline, which spans the track, is met.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/MarrowProcess.h"
#include "support/TraceEvents.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::RunMarrow;

struct LabRun {
    testing_support::MarrowResult result;
    std::vector<json> events;
    json state;
    std::string log;

    std::vector<json> Of(const std::string& name) const {
        return testing_support::EventsNamed(events, name);
    }
};

// One run of the lab in a fresh folder past the intro; `play` is "--input FILE" or
// "--autoplay RUN".
LabRun PlayLab(const std::string& play, long frames, std::uint64_t seed, const std::string& tag) {
    const fs::path dir =
        fs::temp_directory_path() / ("marrow-lab-" + std::to_string(::getpid()) + "-" + tag + "-" +
                                     std::to_string(seed) + "-" + std::to_string(frames));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path data = dir / "data";
    testing_support::WriteBytes(dir / "prefs.txt", "FirstTime\tint\t0\n");
    EXPECT_EQ(
        RunMarrow("--data-dir " + data.string() + " --import-prefs " + (dir / "prefs.txt").string())
            .code,
        0);
    LabRun r;
    r.result = RunMarrow(
        "--headless --variant 0 --ads none --log-level info --test-track "
        "RunnerLab --seed " +
        std::to_string(seed) + " --frames " + std::to_string(frames) + " " + play + " --data-dir " +
        data.string() + " --trace " + (dir / "trace.jsonl").string() + " --dump-state " +
        (dir / "state.json").string());
    r.events = testing_support::ReadTrace(dir / "trace.jsonl");
    std::ifstream state(dir / "state.json");
    if (state) r.state = json::parse(state, nullptr, false);
    r.log = testing_support::ReadBytes(data / "marrow.log");
    fs::remove_all(dir);
    return r;
}

TEST(RunnerLabRun, HoldingWithoutSteeringMeetsEveryHazardAndReleasingHoldsTheDistance) {
    const fs::path script =
        fs::temp_directory_path() / ("marrow-lab-hold-" + std::to_string(::getpid()) + ".json");
    // Down on the start panel (it passes the touch to the gameplay surface), up past the
    // trampoline's landing.
    testing_support::WriteBytes(script,
                                R"([{"frame": 40, "action": "press", "target": "StartPanel"},
                                            {"frame": 200, "action": "release"}])");
    const LabRun atRelease = PlayLab("--input " + script.string(), 201, 1, "hold");
    const LabRun later = PlayLab("--input " + script.string(), 260, 1, "hold");
    fs::remove(script);
    ASSERT_EQ(later.result.code, 0) << later.result.out;

    const std::vector<json> hazards = later.Of("hazard");
    ASSERT_EQ(hazards.size(), 3u) << later.result.out;
    EXPECT_EQ(hazards[0]["kind"], "wall");
    EXPECT_EQ(hazards[1]["kind"], "obstacle");
    EXPECT_EQ(hazards[2]["kind"], "trampoline");
    EXPECT_NEAR(hazards[2]["distance_added"].get<double>(), 42.0, 2.0);
    // Nothing was won on the lab, so the wall and the tyres have no part to take: they say so.
    EXPECT_TRUE(hazards[0]["part_lost"].is_null());
    EXPECT_TRUE(hazards[1]["part_lost"].is_null());
    EXPECT_EQ(
        testing_support::CountOf(
            later.log, "Enabled object is not greater than zero!! -- Upgraded till this organ"),
        2)
        << later.log;

    // Released past the landing: the runner stands where it was let go.
    const double held = atRelease.state["runner"]["distance"].get<double>();
    EXPECT_GT(held, 100.0);
    EXPECT_EQ(later.state["runner"]["distance"].get<double>(), held);
    EXPECT_EQ(later.state["runner"]["input_gate_open"], false);
}

TEST(RunnerLabRun, TheBotSteersRoundTheWallAndTheTyresAndMeetsOnlyTheTrampoline) {
    struct Case {
        std::string run;
        std::uint64_t seed;  // the tyres' side is drawn from it
    };
    for (const Case& c : {Case{"avoid", 1}, Case{"avoid", 2}, Case{"plus", 3}, Case{"minus", 4}}) {
        SCOPED_TRACE(c.run + " seed " + std::to_string(c.seed));
        const LabRun r = PlayLab("--autoplay " + c.run, 600, c.seed, c.run);
        ASSERT_EQ(r.result.code, 0) << r.result.out;
        ASSERT_EQ(r.Of("run_end").size(), 1u);
        const std::vector<json> hazards = r.Of("hazard");
        ASSERT_EQ(hazards.size(), 1u) << json(hazards).dump();
        EXPECT_EQ(hazards[0]["kind"], "trampoline");
        EXPECT_NEAR(hazards[0]["distance_added"].get<double>(), 42.0, 2.0);
    }
}

}  // namespace
