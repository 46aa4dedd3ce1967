// Whole runs of the real game, played by the bot (--autoplay) on a headless executable with a
// fixed seed, read back through the level record (--trace), the state at exit (--dump-state),
// the saved keys (--dump-prefs) and the analytics file. Saved states are prepared with
// --import-prefs, as a tester would.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/IdleCurrency.h"
#include "core/IdleCurrencyExtension.h"
#include "support/MarrowProcess.h"
#include "support/TraceEvents.h"

namespace {

namespace fs = std::filesystem;
using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;
using nlohmann::json;
using testing_support::CountOf;
using testing_support::ReadBytes;
using testing_support::RunMarrow;

// Long enough for the intro and the longest path at the runner's speed.
constexpr long kFrames = 1600;

// One played level in its own data folder.
struct PlayedLevel {
    fs::path dir;
    testing_support::MarrowResult result;
    std::vector<json> events;
    json state;
    std::map<std::string, std::string> prefs;  // key -> value, from --dump-prefs
    std::string analytics;

    std::vector<json> Of(const std::string& name) const {
        return testing_support::EventsNamed(events, name);
    }
};

// Plays one level: `prefs` (the --dump-prefs form) is imported first when not empty.
PlayedLevel Play(const std::string& autoplay, std::uint64_t seed, const std::string& prefs = "",
                 int variant = 0) {
    PlayedLevel p;
    p.dir = fs::temp_directory_path() /
            ("marrow-autoplay-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
             std::to_string(seed));
    fs::remove_all(p.dir);
    fs::create_directories(p.dir);
    const fs::path data = p.dir / "data";
    if (!prefs.empty()) {
        testing_support::WriteBytes(p.dir / "prefs.txt", prefs);
        const auto imported = RunMarrow("--data-dir " + data.string() + " --import-prefs " +
                                        (p.dir / "prefs.txt").string());
        EXPECT_EQ(imported.code, 0) << imported.out;
    }
    // No rewarded videos: the bot's shop buys only what the saved balance pays for.
    p.result = RunMarrow("--headless --variant " + std::to_string(variant) + " --ads none --seed " +
                         std::to_string(seed) + " --frames " + std::to_string(kFrames) +
                         " --autoplay " + autoplay + " --data-dir " + data.string() + " --trace " +
                         (p.dir / "trace.jsonl").string() + " --dump-state " +
                         (p.dir / "state.json").string());
    p.events = testing_support::ReadTrace(p.dir / "trace.jsonl");
    std::ifstream state(p.dir / "state.json");
    if (state) p.state = json::parse(state, nullptr, false);
    std::istringstream dump(RunMarrow("--data-dir " + data.string() + " --dump-prefs").out);
    for (std::string line; std::getline(dump, line);) {
        const auto a = line.find('\t');
        const auto b = line.find('\t', a + 1);
        if (a != std::string::npos && b != std::string::npos)
            p.prefs[line.substr(0, a)] = line.substr(b + 1);
    }
    p.analytics = ReadBytes(data / "analytics.jsonl");
    fs::remove_all(p.dir);
    return p;
}

// The record up to the first path end: the run alone (the bot goes on with the fight and the
// reward meter, and may reach the next level within the frames).
PlayedLevel RunOnly(PlayedLevel p) {
    for (std::size_t i = 0; i < p.events.size(); ++i) {
        if (p.events[i]["event"] == "run_end") {
            p.events.resize(i + 1);
            break;
        }
    }
    return p;
}

bool WantedByPlus(const json& gate) {
    return gate["kind"] == "skill" || (gate["kind"] == "organ" && gate["sign"] == "plus");
}

// Row index -> the gates the row shows, as last described (level start or a re-lay).
std::map<int, json> LastRowDescriptions(const PlayedLevel& p) {
    std::map<int, json> rows;
    for (const json& e : p.events) {
        if (e["event"] != "level_start" && e["event"] != "layout") continue;
        for (const json& row : e["rows"]) rows[row["index"].get<int>()] = row["gates"];
    }
    return rows;
}

std::vector<int> PartsWon(const PlayedLevel& p) {
    std::vector<int> parts;
    for (const json& e : p.Of("part_on"))
        if (e["cause"] == "gate") parts.push_back(e["part"].get<int>());
    return parts;
}

// Every organ gate the record ever shows offers a part.
void ExpectEveryOrganGateOffersAPart(const PlayedLevel& p) {
    for (const json& e : p.events) {
        if (e["event"] == "gate" && e["kind"] == "organ") {
            EXPECT_FALSE(e["part"].is_null()) << e.dump();
        }
        if (e["event"] != "level_start" && e["event"] != "layout") continue;
        for (const json& row : e["rows"])
            for (const json& g : row["gates"])
                if (g["kind"] == "organ") {
                    EXPECT_FALSE(g["part"].is_null()) << e.dump();
                }
    }
}

std::string Sanitizer(const std::string& out) {
    for (const char* mark :
         {"AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:"}) {
        if (out.find(mark) != std::string::npos) return mark;
    }
    return {};
}

TEST(AutoplayRun, PlusOnAFreshFolderRunsThroughTheIntroToThePathEndAndSavesTheCoinsItWon) {
    for (std::uint64_t seed : {1u, 7u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const PlayedLevel p = Play("plus", seed);
        ASSERT_EQ(p.result.code, 0) << p.result.out;
        EXPECT_EQ(Sanitizer(p.result.out), "") << p.result.out;
        ASSERT_EQ(p.Of("level_start").size(), 1u);
        EXPECT_EQ(p.Of("run_end").size(), 1u);
        EXPECT_EQ(CountOf(p.analytics, "\"Track_Finish:lvl_1\""), 1) << p.analytics;
        EXPECT_GE(p.state["runner"]["distance"].get<double>(),
                  p.state["runner"]["path_length"].get<double>() - 0.2);

        // The saved balance is the fresh install's (the economy table's) and what the run's
        // credits add up to.
        const char* source = std::getenv("MARROW_SOURCE_DIR");
        ASSERT_NE(source, nullptr) << "MARROW_SOURCE_DIR is not set (CTest sets it)";
        IdleCurrency sum;
        ASSERT_TRUE(IdleCurrencyExtension::TryParseUsable(
            json::parse(ReadBytes(fs::path(source) / "data/economy.json"))["mainCoins"]
                .get<std::string>(),
            sum));
        int credits = 0;
        for (const json& e : p.Of("coins")) {
            IdleCurrency delta;
            ASSERT_TRUE(IdleCurrencyExtension::TryParseUsable(e["delta"].get<std::string>(), delta))
                << e.dump();
            sum = sum + delta;
            ++credits;
        }
        EXPECT_GT(credits, 3);
        ASSERT_TRUE(p.prefs.count("mainCoins")) << p.result.out;
        EXPECT_EQ(p.prefs.at("mainCoins"), IdleCurrencyExtension::GetStringForSave(sum));

        // Every gate passed was a plus or skill gate, and no row was left that still offered
        // one: the bot reaches all of them, swaying or not.
        std::map<int, bool> passed;
        for (const json& g : p.Of("gate")) {
            EXPECT_TRUE(WantedByPlus(g)) << g.dump();
            EXPECT_FALSE(passed[g["row"].get<int>()]) << "row passed twice: " << g.dump();
            passed[g["row"].get<int>()] = true;
        }
        for (const auto& [row, gates] : LastRowDescriptions(p)) {
            bool offers = false;
            for (const json& g : gates) offers = offers || WantedByPlus(g);
            if (offers) {
                EXPECT_TRUE(passed[row]) << "row " << row << " missed: " << gates.dump();
            }
        }
        // No wall or obstacle was run into.
        for (const json& h : p.Of("hazard")) EXPECT_EQ(h["kind"], "trampoline") << h.dump();
    }
}

TEST(AutoplayRun, PlusOnTheFirstRobotWinsConsecutivePartsEachOnce) {
    // A fresh folder, and a saved body further on (still the first robot).
    struct Case {
        int unlocked;
        std::string prefs;
    };
    for (const Case& c :
         {Case{4, ""},
          Case{40, "UnlockedOrgan_\tint\t40\nFirstTime\tint\t0\nmainCoins\tstring\t0#0\n"}}) {
        SCOPED_TRACE("unlocked " + std::to_string(c.unlocked));
        const PlayedLevel p = RunOnly(Play("plus", 3, c.prefs));
        ASSERT_EQ(p.result.code, 0) << p.result.out;
        ASSERT_EQ(p.Of("level_start").size(), 1u);
        EXPECT_EQ(p.Of("level_start")[0]["enemy"], 0);
        const std::vector<int> won = PartsWon(p);
        ASSERT_GE(won.size(), 5u);
        for (std::size_t i = 0; i < won.size(); ++i)
            EXPECT_EQ(won[i], c.unlocked + 1 + static_cast<int>(i));
        // The parts the plus gates named are the parts that came on, nothing lost.
        std::vector<int> offered;
        for (const json& g : p.Of("gate"))
            if (g["kind"] == "organ") offered.push_back(g["part"].get<int>());
        EXPECT_EQ(offered, won);
        EXPECT_TRUE(p.Of("part_off").empty());
    }
}

TEST(AutoplayRun, AvoidLeavesTheBodyAndTheBalanceAsTheyWereAndNothingIsLaidOutAgain) {
    // Less than any upgrade's price, so the bot's shop buys nothing.
    const std::string prefs = "mainCoins\tstring\t0.1#3\nFirstTime\tint\t0\n";
    for (std::uint64_t seed : {2u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const PlayedLevel whole = Play("avoid", seed, prefs);
        const PlayedLevel p = RunOnly(whole);
        ASSERT_EQ(p.result.code, 0) << p.result.out;
        ASSERT_EQ(p.Of("level_start").size(), 1u);
        EXPECT_EQ(p.Of("run_end").size(), 1u);
        EXPECT_TRUE(p.Of("layout").empty());
        EXPECT_TRUE(p.Of("coins").empty());
        for (const json& g : p.Of("gate")) EXPECT_NE(g["kind"], "organ") << g.dump();
        // A gate is passed only where the row leaves no line between its gates (two side by
        // side).
        const std::map<int, json> rows = LastRowDescriptions(p);
        for (const json& g : p.Of("gate")) {
            EXPECT_EQ(rows.at(g["row"].get<int>()).size(), 2u) << g.dump();
        }
        // Nothing came on or off and nothing was paid before the path end (the fight after it
        // knocks parts off and pays for them).
        EXPECT_TRUE(p.Of("part_on").size() == p.Of("level_start")[0]["shown_parts"].size() ||
                    p.Of("part_on").empty())
            << "parts came on during the run";
        for (const json& e : p.Of("part_on")) EXPECT_EQ(e["cause"], "level_build") << e.dump();
        EXPECT_TRUE(p.Of("part_off").empty());
        // What the fight and the level's end pay and the start screen's shop spends after it
        // come on top of the balance the run left as it was.
        IdleCurrency balance;
        ASSERT_TRUE(IdleCurrencyExtension::TryParseUsable("0.1#3", balance));
        for (const json& e : whole.events) {
            const bool paid = e["event"] == "purchase";
            if (e["event"] != "coins" && !(paid && !e["by_video"].get<bool>())) continue;
            IdleCurrency amount;
            ASSERT_TRUE(IdleCurrencyExtension::TryParseUsable(
                e[paid ? "price" : "delta"].get<std::string>(), amount));
            balance = paid ? balance - amount : balance + amount;
        }
        EXPECT_EQ(whole.prefs.at("mainCoins"), IdleCurrencyExtension::GetStringForSave(balance));
        EXPECT_EQ(whole.state["coins"], IdleCurrencyExtension::GetStringForSave(balance));
    }
}

TEST(AutoplayRun, MinusTakesNoPlusGateSoNothingIsWonOrPaid) {
    // A later robot: its layouts may hold skill rows among the organ rows. Minus gates appear
    // only once a part was won in the level, so the body and the balance stay as they were.
    // The beaten robot on the track is missed on purpose (a hit would pay); the record is read
    // up to the path end, as the missed fight after it pays too.
    const std::string prefs =
        "currentPlayerId\tint\t1\ncurrentLevel\tint\t3\nUnlockedOrgan_"
        "\tint\t30\nFirstTime\tint\t0\n";
    const PlayedLevel p = RunOnly(Play("minus,miss", 4, prefs));
    ASSERT_EQ(p.result.code, 0) << p.result.out;
    EXPECT_EQ(p.Of("run_end").size(), 1u);
    for (const json& g : p.Of("gate"))
        EXPECT_FALSE(g["kind"] == "organ" && g["sign"] == "plus") << g.dump();
    EXPECT_TRUE(PartsWon(p).empty());
    EXPECT_TRUE(p.Of("coins").empty());
}

// Run under the sanitizer build too, where the executable is the sanitizer's.
TEST(AutoplayRun, NearlyFullBodyWithPlusEndsCleanlyAndNeverShowsAnEmptyOrganGate) {
    const PlayedLevel p = Play("plus", 1, "UnlockedOrgan_\tint\t78\n");
    ASSERT_EQ(p.result.code, 0) << p.result.out;
    EXPECT_EQ(Sanitizer(p.result.out), "") << p.result.out;
    EXPECT_EQ(p.Of("run_end").size(), 1u);
    ExpectEveryOrganGateOffersAPart(p);
    EXPECT_EQ(PartsWon(p), (std::vector<int>{79, 80}));
}

TEST(AutoplayRun, InTheJumpStyleTheJumpTutorialIsSwipedThroughAndTheRunEnds) {
    const PlayedLevel p = Play("plus", 1, "", 2);
    ASSERT_EQ(p.result.code, 0) << p.result.out;
    EXPECT_EQ(p.Of("run_end").size(), 1u);
    ASSERT_TRUE(p.prefs.count("tutorialJumpVariant"));
    EXPECT_EQ(p.prefs.at("tutorialJumpVariant"), "1");
    EXPECT_FALSE(PartsWon(p).empty());
}

TEST(AutoplayRun, BadAutoplayValuesAreRefusedWithTheChoices) {
    struct Case {
        std::string args;
        std::string says;
    };
    for (const Case& c : {
             Case{"--autoplay jump", "plus, minus, avoid"},
             Case{"--autoplay plus,hard", "best, miss, random"},
             Case{"--autoplay plus --input /dev/null", "cannot be used with --input"},
         }) {
        const auto r = RunMarrow("--headless --frames 1 " + c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << ": " << r.out;
    }
}

}  // namespace
