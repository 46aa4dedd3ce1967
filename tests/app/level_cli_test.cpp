// The level through the command line, as a script would drive it: the saved state a first
// level leaves, the level record (--trace, --dump-state), input aimed at UI objects, the test
// track and the debug shortcuts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/SqlitePreferenceStore.h"

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;

namespace {

// Runs the game executable as a child process and checks what it leaves behind: exit code, console
// output, saved preferences, the JSON trace and the state dump. Each test works in its own
// temporary folder. Saved keys and an input script are put in place first, then the program runs,
// and only then are the result files read. Runs within one test share the data folder and reuse
// the same file names, so results of one run are read before the next starts.
struct Result {
    int code = -1;
    std::string out;
};

// The shell parses args, splitting it at spaces. Error output is merged into the same pipe, so out
// holds both streams. The code stays -1 when the pipe cannot be opened or the process did not exit
// normally, which no real exit status (0 to 255) can equal.
Result RunMarrow(const std::string& args) {
    Result r;
    const std::string cmd = std::string(MARROW_EXECUTABLE) + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
    // Output is read to its end before this wait; a child with more to say than the pipe holds
    // would otherwise block and never exit.
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A file that cannot be opened gives an empty string. Events then returns an empty list, while
// State throws because empty text is not valid JSON.
std::string ReadFile(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (auto pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) ++n;
    return n;
}

// Both ends are included: Range(0, 4) gives the five values 0, 1, 2, 3, 4. It is empty when from
// is above to.
std::vector<int> Range(int from, int to) {
    std::vector<int> v;
    for (int i = from; i <= to; ++i) v.push_back(i);
    return v;
}

class LevelCli : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name together keep tests running at the same time out of
        // each other's folders.
        dir = fs::temp_directory_path() /
              ("marrow-level-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder left by an aborted run could otherwise bring old
        // saved keys into this one.
        fs::remove_all(dir);
        fs::create_directories(dir);
        data = dir / "data";
    }
    void TearDown() override { fs::remove_all(dir); }

    // A headless run in the data folder with the level record on.
    Result Level(const std::string& args, long frames = 300) {
        return RunMarrow("--headless --frames " + std::to_string(frames) + " --data-dir " +
                         data.string() + " --trace " + (dir / "trace.jsonl").string() +
                         " --dump-state " + (dir / "state.json").string() + " " + args);
    }
    // The trace holds one JSON object per line. Matching events are returned in file order; a line
    // without an "event" key throws and fails the test.
    std::vector<json> Events(const std::string& name) const {
        std::vector<json> out;
        std::istringstream lines(ReadFile(dir / "trace.jsonl"));
        for (std::string line; std::getline(lines, line);) {
            const json e = json::parse(line);
            if (e.at("event") == name) out.push_back(e);
        }
        return out;
    }
    json State() const { return json::parse(ReadFile(dir / "state.json")); }
    // Starts a second process on the same data folder, so it sees what was really stored and not
    // what the game held in memory. Each line reads key, type, value, separated by tabs.
    std::string Prefs() const { return RunMarrow("--dump-prefs --data-dir " + data.string()).out; }
    // Saved keys put in place before the run, as a player's earlier levels would leave them.
    void Save(const std::vector<std::pair<std::string, int>>& ints) const {
        auto store = engine::SqlitePreferenceStore::Open(data);
        for (const auto& [key, value] : ints) store->SetInt(key, value);
    }
    // Takes the event objects already separated by commas and wraps them in the array. Every call
    // overwrites the same input.json, so a script has to be run before the next one is written.
    fs::path Script(const std::string& events) const {
        const fs::path p = dir / "input.json";
        std::ofstream(p) << "{\"events\": [" << events << "]}";
        return p;
    }

    fs::path dir;
    fs::path data;
};

TEST_F(LevelCli, FirstLevelOfAFreshInstallation) {
    const Result r = Level("--variant 1 --log-level info");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string prefs = Prefs();
    for (const char* line :
         {"UnlockedOrgan_\tint\t4\n", "currentLevel\tint\t1\n", "currentCollectedBones\tint\t0\n",
          "unlockedWeaponId\tint\t0\n", "FirstTime\tint\t0\n"}) {
        EXPECT_THAT(prefs, HasSubstr(line));
    }
    EXPECT_THAT(prefs, HasSubstr("GetLastObstacleIndex\tint\t"));
    EXPECT_EQ(Count(ReadFile(data / "marrow.log"), "Loading time : "), 1);

    const std::vector<json> starts = Events("level_start");
    ASSERT_EQ(starts.size(), 1u);
    const json& s = starts[0];
    EXPECT_EQ(s["level"], 1);
    EXPECT_EQ(s["variant"], 1);
    EXPECT_EQ(s["enemy"], 0);
    EXPECT_EQ(s["round"], 0);
    // Shown parts and structure split the indices 0 to 80 between them. The saved UnlockedOrgan_
    // is the last shown index: 4 gives 0 to 4 shown and 5 to 80 as structure.
    EXPECT_EQ(s["shown_parts"].get<std::vector<int>>(), Range(0, 4));
    EXPECT_EQ(s["structure"].get<std::vector<int>>(), Range(5, 80));
    EXPECT_EQ(s["environment"]["index"], 0);  // the first robot always plays by the water
    EXPECT_FALSE(s["environment"]["name"].get<std::string>().empty());
    EXPECT_FALSE(s["sky"].get<std::string>().empty());
    EXPECT_GE(s["obstacles"].size(), 1u);
    EXPECT_TRUE(s["side_robots"].empty());
    EXPECT_TRUE(s["rows"].is_array());

    const json state = State();
    EXPECT_EQ(state["level"], 1);
    EXPECT_EQ(state["body"]["shown_parts"].get<std::vector<int>>(), Range(0, 4));
    EXPECT_EQ(state["runner"]["distance"], 0.0);
    EXPECT_GT(state["runner"]["path_length"].get<double>(), 800.0);
    EXPECT_EQ(state["runner"]["input_gate_open"], false);
    // The start balance of the economy table.
    const json economy =
        json::parse(ReadFile(fs::path(std::getenv("MARROW_SOURCE_DIR")) / "data/economy.json"));
    // Compared with the data file, not a literal, so a change of the start balance does not break
    // the test. MARROW_SOURCE_DIR must be set in the environment.
    EXPECT_EQ(state["coins"], economy["mainCoins"]);
    EXPECT_EQ(state["robot"]["id"], 0);
    EXPECT_GT(state["robot"]["max"].get<double>(), 0.0);
    EXPECT_GT(state["camera"]["field_of_view"].get<double>(), 0.0);
}

TEST_F(LevelCli, UnlockedPartsComeFromTheSavedNumber) {
    // FirstTime 0 is what the first test finds after a run, so these keys describe a player who
    // has already begun.
    Save({{"FirstTime", 0}, {"UnlockedOrgan_", 10}, {"currentLevel", 1}});
    ASSERT_EQ(Level("--variant 1").code, 0);
    const std::vector<json> starts = Events("level_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["shown_parts"].get<std::vector<int>>(), Range(0, 10));
    EXPECT_EQ(starts[0]["structure"].get<std::vector<int>>(), Range(11, 80));
}

TEST_F(LevelCli, TargetedClicksOpenAndCloseTheSettings) {
    Save({{"FirstTime", 0}, {"currentLevel", 3}});
    const fs::path open = Script(R"({"frame": 60, "action": "click", "target": "SettingButton"})");
    ASSERT_EQ(Level("--input " + open.string(), 90).code, 0);
    EXPECT_THAT(State()["open_panels"].get<std::vector<std::string>>(),
                ::testing::Contains("settingsPanel"));

    const fs::path both = Script(R"({"frame": 60, "action": "click", "target": "SettingButton"},
                  {"frame": 70, "action": "click", "target": "CloseButton"})");
    // This is a new process, so the panel starts closed again and the script has to open it before
    // closing it.
    ASSERT_EQ(Level("--input " + both.string(), 90).code, 0);
    const json state = State();
    EXPECT_THAT(state["open_panels"].get<std::vector<std::string>>(),
                ::testing::Not(::testing::Contains("settingsPanel")));
    // Hold-to-run: the gate in force before the panel opened was "pointer held", so with no
    // finger down the runner stays where it is.
    EXPECT_EQ(state["runner"]["input_gate_open"], false);
    EXPECT_EQ(state["runner"]["distance"], 0.0);
}

TEST_F(LevelCli, UnknownOrHiddenTargetStopsWithOneLineNamingIt) {
    Save({{"FirstTime", 0}, {"currentLevel", 3}});
    struct Case {
        const char* target;
        const char* says;
    };
    for (const Case& c : {Case{"NoSuchButton", "unknown target \"NoSuchButton\""},
                          Case{"CloseButton", "hidden target \"CloseButton\""}}) {
        // The raw string stops right after the opening quote of the target's value; the name,
        // closing quote and brace are appended.
        const fs::path p = Script(std::string(R"({"frame": 60, "action": "click", "target": ")") +
                                  c.target + "\"}");
        const Result r = Level("--input " + p.string(), 90);
        EXPECT_EQ(r.code, 2) << r.out;
        // Error output is merged in, so one newline means nothing else was printed on either
        // stream.
        EXPECT_EQ(Count(r.out, "\n"), 1) << r.out;
        EXPECT_THAT(r.out, HasSubstr(c.says));
        EXPECT_THAT(r.out, HasSubstr("frame 60"));
    }
    // A click without a target is a fault in the script itself, reported by the event's position
    // counted from 1.
    const fs::path bad = Script(R"({"frame": 5, "action": "click"})");
    const Result r = Level("--input " + bad.string(), 10);
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.out, HasSubstr("event 1"));
}

TEST_F(LevelCli, HoldingTheSurfaceRunsAndReleasingStops) {
    Save({{"FirstTime", 0}, {"currentLevel", 3}});
    // The start panel passes the touch on to the gameplay surface.
    const fs::path p = Script(R"({"frame": 40, "action": "press", "target": "StartPanel"},
                                 {"frame": 100, "action": "release"})");
    // The finger is down from frame 40 to 100, and the remaining 30 frames let the gate close
    // before the state is checked.
    ASSERT_EQ(Level("--input " + p.string(), 130).code, 0);
    const json state = State();
    const double distance = state["runner"]["distance"].get<double>();
    EXPECT_GT(distance, 10.0);
    EXPECT_EQ(state["runner"]["input_gate_open"], false);
    EXPECT_THAT(state["open_panels"].get<std::vector<std::string>>(),
                ::testing::Not(::testing::Contains("skillPanel")));
}

TEST_F(LevelCli, TestTrackAndDebugShortcuts) {
    Save({{"FirstTime", 0}, {"currentLevel", 3}});
    // An empty purse makes the final balance exactly what the one click added.
    engine::SqlitePreferenceStore::Open(data)->SetString("mainCoins", "0#0");
    const fs::path p = Script(R"({"frame": 60, "action": "click", "target": "DebugAddMoney"})");
    ASSERT_EQ(Level("--test-track RunnerLab --debug --input " + p.string(), 90).code, 0);
    const std::vector<json> starts = Events("level_start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0]["environment"]["name"], "RunnerLab");
    EXPECT_EQ(State()["coins"], "0.1#5");
    // The state dump shows the balance in the game; this shows that it was also saved.
    EXPECT_THAT(Prefs(), HasSubstr("mainCoins\tstring\t0.1#5\n"));

    // Without --debug the shortcuts are not there.
    EXPECT_EQ(Level("--input " + p.string(), 90).code, 2);
    const Result unknown = Level("--test-track NoSuchTrack", 5);
    EXPECT_EQ(unknown.code, 2);
    EXPECT_THAT(unknown.out, HasSubstr("NoSuchTrack"));
}

TEST_F(LevelCli, LevelTwoLocksTheRunUntilTheFirstHumanUpgrade) {
    // A fresh launch at saved level 2: the lock reads the saved level, not the level number
    // the app starts with.
    Save({{"FirstTime", 0}, {"currentLevel", 2}});
    const fs::path p = Script(R"({"frame": 60, "action": "press", "target": "GameplayInput"})");
    const Result r = Level("--input " + p.string(), 90);
    EXPECT_EQ(r.code, 2) << r.out;
    // "Hidden" rather than "unknown" matters: the surface exists at level 2 but cannot be touched
    // yet.
    EXPECT_THAT(r.out, HasSubstr("hidden target \"GameplayInput\""));
}

}  // namespace
