// Whole levels on robot 3 (three robots stand on the track), played by the bot through the
// executable: every encounter is traced, hits pay into the saved balance, each skill
// encounter spends a use, and the run goes on to the end of the path after each one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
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
using testing_support::RunMarrow;

// Past the path's end with three encounters, and short of a next level: without skills the end
// fight is a single strike, and the level after it starts some 60 frames later (the bot watches
// the shop's video first).
constexpr long kFrames = 1760;
// The balance the runs start from (100 coins).
constexpr const char* kStartCoins = "0.1#3";
constexpr const char* kRobot3 =
    "FirstTime\tint\t0\ncurrentLevel\tint\t7\ncurrentPlayerId\tint\t3\nUnlockedOrgan_\tint\t20\n"
    "mainCoins\tstring\t0.1#3\n";
// The same with no skill unlocked: the skill gates have nothing to offer.
constexpr const char* kRobot3NoSkills =
    "FirstTime\tint\t0\ncurrentLevel\tint\t7\ncurrentPlayerId\tint\t3\nUnlockedOrgan_\tint\t20\n"
    "mainCoins\tstring\t0.1#3\nskill_0\tint\t0\nskill_1\tint\t0\n";

struct Played {
    testing_support::MarrowResult result;
    std::vector<json> events;
    std::map<std::string, std::string> prefs;
    json state;  // --dump-state at the end
    std::vector<json> Of(const std::string& name) const {
        return testing_support::EventsNamed(events, name);
    }
};

Played Play(const std::string& autoplay, std::uint64_t seed, const char* prefs = kRobot3) {
    Played p;
    const fs::path dir =
        fs::temp_directory_path() / ("marrow-midpath-" + std::to_string(::getpid()) + "-" +
                                     autoplay + "-" + std::to_string(seed));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path data = dir / "data";
    testing_support::WriteBytes(dir / "prefs.txt", prefs);
    const auto imported = RunMarrow("--data-dir " + data.string() + " --import-prefs " +
                                    (dir / "prefs.txt").string());
    EXPECT_EQ(imported.code, 0) << imported.out;
    p.result = RunMarrow("--headless --variant 0 --seed " + std::to_string(seed) + " --frames " +
                         std::to_string(kFrames) + " --autoplay " + autoplay + " --data-dir " +
                         data.string() + " --trace " + (dir / "trace.jsonl").string() +
                         " --dump-state " + (dir / "state.json").string());
    std::ifstream stateFile(dir / "state.json");
    if (stateFile) p.state = json::parse(stateFile, nullptr, false);
    p.events = testing_support::ReadTrace(dir / "trace.jsonl");
    std::istringstream dump(RunMarrow("--data-dir " + data.string() + " --dump-prefs").out);
    for (std::string line; std::getline(dump, line);) {
        const auto a = line.find('\t');
        const auto b = line.find('\t', a + 1);
        if (a != std::string::npos && b != std::string::npos)
            p.prefs[line.substr(0, a)] = line.substr(b + 1);
    }
    fs::remove_all(dir);
    return p;
}

// The parts won on the track and still on the body, in order; a robot's strike must take the
// last of them (its part_off comes just before the encounter line).
struct BodyTrack {
    std::vector<int> won;
    int robotTook = -1;        // the part the last robot strike took
    bool tookTheLast = false;  // it was the last one won
    void See(const json& e) {
        if (e["event"] == "part_on" && e["cause"] != "level_build") won.push_back(e["part"]);
        if (e["event"] == "part_off") {
            const int part = e["part"];
            if (e["cause"] == "robot") {
                robotTook = part;
                // Parts come and go in part-number order: the last won is the highest shown.
                tookTheLast = !won.empty() && *std::max_element(won.begin(), won.end()) == part;
            }
            std::erase(won, part);
        }
    }
};

void CheckEncounters(const Played& p, const char* skillResult) {
    ASSERT_EQ(p.result.code, 0) << p.result.out;
    const auto starts = p.Of("level_start");
    ASSERT_EQ(starts.size(), 1u) << "a next level began: the state dump is not this level's";
    const json& robots = starts[0]["side_robots"];
    ASSERT_EQ(robots.size(), 3u);
    // Each robot met at most once (a trampoline may throw the runner over one), and the run
    // goes on to the end of the path after every encounter.
    const auto encounters = p.Of("encounter");
    ASSERT_GE(encounters.size(), 1u);
    std::vector<int> met;
    for (const json& e : encounters) {
        EXPECT_NE(std::find(robots.begin(), robots.end(), e["robot"]), robots.end()) << e.dump();
        EXPECT_EQ(std::count(met.begin(), met.end(), e["robot"].get<int>()), 0) << e.dump();
        met.push_back(e["robot"]);
    }
    ASSERT_EQ(p.Of("run_end").size(), 1u);
    EXPECT_GT(p.Of("run_end")[0]["frame"].get<long>(), encounters.back()["frame"].get<long>());

    const std::string hitCoins = IdleCurrencyExtension::GetStringForSave(IdleCurrency(50));
    int usesHeld = 0, skillEncounters = 0;
    float lastDistance = 0.0f;
    BodyTrack body;
    for (const json& e : p.events) {
        if (e["event"] == "gate" && e["kind"] == "skill") ++usesHeld;
        if (e["event"] != "encounter") {
            body.See(e);
            continue;
        }
        EXPECT_GT(e["distance"].get<float>(), lastDistance);
        lastDistance = e["distance"].get<float>();
        EXPECT_GE(e["pull"].get<float>(), 0.0f);
        if (e["branch"] == "skill") {
            ++skillEncounters;
            EXPECT_GT(usesHeld, 0) << e.dump();
            --usesHeld;  // one use spent
            EXPECT_EQ(e["result"], skillResult) << e.dump();
            if (e["result"] == "hit") {
                EXPECT_EQ(e["coins"], hitCoins);
                EXPECT_TRUE(e["part_lost"].is_null());
            }
        } else {
            EXPECT_EQ(e["branch"], "no_skill");
            EXPECT_EQ(usesHeld, 0) << "a robot struck though a use was held: " << e.dump();
            EXPECT_TRUE(e["result"].is_null());
        }
        if (e["result"] != "hit") {
            // The most recently won part, or nothing when none is left.
            if (e["part_lost"].is_null()) {
                EXPECT_TRUE(body.won.empty()) << e.dump();
            } else {
                EXPECT_EQ(e["part_lost"], body.robotTook) << e.dump();
                EXPECT_TRUE(body.tookTheLast) << e.dump();
            }
        }
    }
    // The game's own count agrees, one use gone per skill encounter: when the end fight opens
    // (its turns spend more), or at the end when it has not.
    if (const auto fights = p.Of("fight_start"); !fights.empty()) {
        EXPECT_EQ(fights[0]["skills"], usesHeld) << fights[0].dump();
    } else {
        ASSERT_TRUE(p.state.is_object()) << "no state dump";
        EXPECT_EQ(p.state["skills"]["held"], usesHeld) << p.state.dump();
    }
    if (std::string(skillResult) != "none") {
        EXPECT_GT(skillEncounters, 0);
    }

    // Each hit paid once through the shop's robot credit, and the saved balance is the start
    // balance with every credit the record shows.
    int hits = 0, robotCredits = 0;
    for (const json& e : encounters) hits += e["result"] == "hit" ? 1 : 0;
    IdleCurrency sum = IdleCurrencyExtension::SetValueFromString(kStartCoins, {});
    for (const json& c : p.Of("coins")) {
        sum += IdleCurrencyExtension::SetValueFromString(c["delta"].get<std::string>(), {});
        if (c["reason"] != "robot") continue;
        ++robotCredits;
        EXPECT_TRUE(IdleCurrencyExtension::SetValueFromString(c["delta"].get<std::string>(), {}) ==
                    IdleCurrency(50))
            << c.dump();
    }
    EXPECT_EQ(robotCredits, hits);
    EXPECT_EQ(p.prefs.at("mainCoins"), IdleCurrencyExtension::GetStringForSave(sum));
}

TEST(MidPathRun, BestTapsHitEveryRobotAndPayTheBalance) {
    CheckEncounters(Play("plus,best", 11), "hit");
}

TEST(MidPathRun, MissTapsLetEveryRobotStrike) {
    CheckEncounters(Play("plus,miss", 11), "miss");
}

TEST(MidPathRun, WithoutSkillsEachRobotTakesThePartLastWon) {
    const Played p = Play("plus", 5, kRobot3NoSkills);
    CheckEncounters(p, "none");
    int lost = 0;
    for (const json& e : p.Of("encounter")) {
        EXPECT_EQ(e["branch"], "no_skill");
        lost += e["part_lost"].is_null() ? 0 : 1;
    }
    EXPECT_GT(lost, 0);
}

TEST(MidPathRun, WithNothingWonARobotTakesNothing) {
    const Played p = Play("avoid", 5, kRobot3NoSkills);
    CheckEncounters(p, "none");
    for (const json& e : p.Of("encounter")) EXPECT_TRUE(e["part_lost"].is_null()) << e.dump();
}

}  // namespace
