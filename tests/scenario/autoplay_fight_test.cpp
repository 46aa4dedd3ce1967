// Whole levels of the control variant played by the bot through the executable, to the end of
// the fight and the level-complete screen's collect (--levels), read back through the level
// record (--trace) and the saved keys (--dump-prefs). Saved states are prepared with
// --import-prefs; a second launch on the same folder is the next session.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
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
using testing_support::ReadBytes;
using testing_support::RunMarrow;

// A bound well past one level with its walk, fight and level-complete screen.
constexpr long kFrames = 6000;

// One data folder, played in one or more launches.
class Folder {
  public:
    explicit Folder(const std::string& prefs = "") {
        dir_ = fs::temp_directory_path() /
               ("marrow-fight-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        if (!prefs.empty()) {
            testing_support::WriteBytes(dir_ / "prefs.txt", prefs);
            const auto r = RunMarrow("--data-dir " + data() + " --import-prefs " +
                                     (dir_ / "prefs.txt").string());
            EXPECT_EQ(r.code, 0) << r.out;
        }
    }
    ~Folder() { fs::remove_all(dir_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // One launch playing `levels` levels; its level record.
    std::vector<json> Play(const std::string& autoplay, std::uint64_t seed, int levels = 1) {
        const fs::path trace = dir_ / ("trace" + std::to_string(++launches_) + ".jsonl");
        const auto r = RunMarrow("--headless --variant 0 --seed " + std::to_string(seed) +
                                 " --frames " + std::to_string(kFrames * levels) + " --levels " +
                                 std::to_string(levels) + " --autoplay " + autoplay +
                                 " --data-dir " + data() + " --trace " + trace.string());
        EXPECT_EQ(r.code, 0) << r.out;
        for (const char* mark : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
            EXPECT_EQ(r.out.find(mark), std::string::npos) << r.out;
        return testing_support::ReadTrace(trace);
    }

    // The saved keys now: key -> value.
    std::map<std::string, std::string> Prefs() const {
        std::map<std::string, std::string> out;
        std::istringstream dump(RunMarrow("--data-dir " + data() + " --dump-prefs").out);
        for (std::string line; std::getline(dump, line);) {
            const auto a = line.find('\t');
            const auto b = line.find('\t', a + 1);
            if (a != std::string::npos && b != std::string::npos)
                out[line.substr(0, a)] = line.substr(b + 1);
        }
        return out;
    }

  private:
    std::string data() const { return (dir_ / "data").string(); }
    fs::path dir_;
    int launches_ = 0;
};

using testing_support::EventsNamed;

float Float(const std::string& text) {
    return std::stof(text);
}

float PlayerDamage(const std::vector<json>& events) {
    float sum = 0.0f;
    for (const json& t : EventsNamed(events, "turn", "player")) sum += t["damage"].get<float>();
    return sum;
}

int PartsKnockedOff(const std::vector<json>& events) {
    int n = 0;
    for (const json& t : EventsNamed(events, "turn", "robot"))
        n += static_cast<int>(t["parts_lost"].size());
    return n;
}

// A table of the game's data folder, or null when the source folder is not known.
json Table(const char* file) {
    const char* source = std::getenv("MARROW_SOURCE_DIR");
    EXPECT_NE(source, nullptr) << "MARROW_SOURCE_DIR is not set (CTest sets it)";
    if (!source) return nullptr;
    return json::parse(ReadBytes(fs::path(source) / "data" / file));
}

IdleCurrency StartBalance() {
    IdleCurrency start;
    const json economy = Table("economy.json");
    if (economy.is_null()) return start;
    EXPECT_TRUE(
        IdleCurrencyExtension::TryParseUsable(economy["mainCoins"].get<std::string>(), start));
    return start;
}

// The saved balance is the start balance, every credit of the record and every purchase paid
// in coins; the fight pays one credit per part knocked off and, after a win, one per part
// still on the body.
void ExpectThePartsPaidIntoTheSavedBalance(const std::vector<json>& events,
                                           const std::map<std::string, std::string>& prefs) {
    IdleCurrency sum = StartBalance();
    int partCredits = 0;
    for (const json& e : events) {
        if (e["event"] != "coins" && e["event"] != "purchase") continue;
        const bool paid = e["event"] == "purchase";
        if (paid && e["by_video"].get<bool>()) continue;
        IdleCurrency amount;
        ASSERT_TRUE(IdleCurrencyExtension::TryParseUsable(
            e[paid ? "price" : "delta"].get<std::string>(), amount))
            << e.dump();
        sum = paid ? sum - amount : sum + amount;
        if (!paid && e["reason"] == "fight_part") ++partCredits;
    }
    const auto start = EventsNamed(events, "fight_start");
    const auto end = EventsNamed(events, "fight_end");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(partCredits, end[0]["won"].get<bool>() ? start[0]["player_parts"].get<int>()
                                                     : PartsKnockedOff(events));
    ASSERT_TRUE(prefs.count("mainCoins"));
    EXPECT_EQ(prefs.at("mainCoins"), IdleCurrencyExtension::GetStringForSave(sum));
}

TEST(AutoplayFight, BestFightsTurnByTurnAndALostFightKeepsTheRobotForTheNextLaunch) {
    Folder folder;
    const std::vector<json> first = folder.Play("plus,best", 1);
    const auto start = EventsNamed(first, "fight_start");
    const auto end = EventsNamed(first, "fight_end");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(end.size(), 1u);
    ASSERT_GT(start[0]["skills"].get<int>(), 0) << "the run collected no skills";

    // A fresh install fights the first robot of the table at its full first-round health.
    const json enemies = Table("enemies.json");
    ASSERT_FALSE(enemies.is_null());
    const float full = enemies["enemies"][0]["healthPoints"].get<float>();
    EXPECT_EQ(start[0]["robot"], 0);
    EXPECT_EQ(start[0]["round"], 0);
    EXPECT_FLOAT_EQ(start[0]["max"].get<float>(), full);
    EXPECT_FLOAT_EQ(start[0]["health"].get<float>(), full);

    // Turn by turn: the player strikes, the robot answers, until the uses are spent.
    const auto turns = EventsNamed(first, "turn");
    ASSERT_EQ(turns.size(), 2u * start[0]["skills"].get<std::size_t>());
    for (std::size_t i = 0; i < turns.size(); ++i)
        EXPECT_EQ(turns[i]["side"], i % 2 == 0 ? "player" : "robot") << turns[i].dump();
    for (const json& t : EventsNamed(first, "turn", "player"))
        EXPECT_GT(t["damage"].get<float>(), 0.0f);

    // The traced damages are the robot's loss, and the saved health is the traced final one.
    const float finalHealth = end[0]["robot_health"].get<float>();
    EXPECT_FLOAT_EQ(PlayerDamage(first), start[0]["health"].get<float>() - finalHealth);
    ASSERT_FALSE(end[0]["won"].get<bool>()) << "the first robot is not beaten in one level";
    auto prefs = folder.Prefs();
    EXPECT_FLOAT_EQ(Float(prefs.at("robotHealthBar")), finalHealth);
    EXPECT_EQ(prefs.at("currentPlayerId"), start[0]["robot"].dump());
    EXPECT_EQ(prefs.at("RoundOfEnemies"), start[0]["round"].dump());
    EXPECT_FLOAT_EQ(Float(prefs.at("robotHealthBarMax")), start[0]["max"].get<float>());
    ExpectThePartsPaidIntoTheSavedBalance(first, prefs);
    EXPECT_EQ(EventsNamed(first, "level_complete").size(), 1u);

    // The next launch fights the same robot from where the lost fight left it.
    const std::vector<json> second = folder.Play("plus,best", 2);
    const auto again = EventsNamed(second, "fight_start");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["robot"], start[0]["robot"]);
    EXPECT_EQ(again[0]["round"], start[0]["round"]);
    EXPECT_FLOAT_EQ(again[0]["max"].get<float>(), start[0]["max"].get<float>());
    EXPECT_FLOAT_EQ(again[0]["health"].get<float>(), finalHealth);
}

constexpr const char* kAlmostBeaten =
    "FirstTime\tint\t0\ncurrentLevel\tint\t3\ncurrentPlayerId\tint\t0\nRoundOfEnemies\tint\t0"
    "\nrobotHealthBar\tfloat\t12\nrobotHealthBarMax\tfloat\t200\nenableRobotParts\tint\t6\n";

TEST(AutoplayFight, AWonFightSavesTheNextRobotAtFullHealthAndTheNextLevelOpensWithTheGallery) {
    Folder folder(kAlmostBeaten);
    const std::vector<json> events = folder.Play("plus,best", 3);
    const auto start = EventsNamed(events, "fight_start");
    const auto end = EventsNamed(events, "fight_end");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_FLOAT_EQ(start[0]["health"].get<float>(), 12.0f);
    EXPECT_EQ(start[0]["broken"], 6);
    ASSERT_TRUE(end[0]["won"].get<bool>());
    EXPECT_FLOAT_EQ(PlayerDamage(events), 12.0f);

    const auto prefs = folder.Prefs();
    EXPECT_EQ(prefs.at("currentPlayerId"), "1");
    EXPECT_EQ(prefs.at("RoundOfEnemies"), "0");
    EXPECT_FLOAT_EQ(Float(prefs.at("robotHealthBar")), 300.0f);
    EXPECT_FLOAT_EQ(Float(prefs.at("robotHealthBarMax")), 300.0f);
    EXPECT_EQ(prefs.at("enableRobotParts"), "-1");
    ExpectThePartsPaidIntoTheSavedBalance(events, prefs);

    // Played on: the collect loads the next level, which opens with the gallery after the win;
    // its play button leads to the next fight, against the next robot at full health.
    Folder on(kAlmostBeaten);
    const std::vector<json> two = on.Play("plus,best", 3, 2);
    const auto levels = EventsNamed(two, "level_start");
    ASSERT_EQ(levels.size(), 2u);
    const auto gallery = EventsNamed(two, "gallery");
    ASSERT_FALSE(gallery.empty());
    EXPECT_EQ(gallery[0]["action"], "open");
    EXPECT_TRUE(gallery[0]["afterWin"].get<bool>()) << gallery[0].dump();
    EXPECT_GT(gallery[0]["frame"].get<long>(),
              EventsNamed(two, "fight_end")[0]["frame"].get<long>());
    EXPECT_LE(gallery[0]["frame"].get<long>(), levels[1]["frame"].get<long>());
    const auto fights = EventsNamed(two, "fight_start");
    ASSERT_EQ(fights.size(), 2u);
    EXPECT_EQ(fights[1]["robot"], 1);
    EXPECT_EQ(fights[1]["round"], 0);
    EXPECT_FLOAT_EQ(fights[1]["health"].get<float>(), 300.0f);
    EXPECT_FLOAT_EQ(fights[1]["max"].get<float>(), 300.0f);
    EXPECT_EQ(fights[1]["broken"], -1);
}

TEST(AutoplayFight, MissDealsNothingAndTheRobotAnswersEachTurnAtOnce) {
    Folder folder;
    const std::vector<json> events = folder.Play("plus,miss", 1);
    const auto start = EventsNamed(events, "fight_start");
    const auto end = EventsNamed(events, "fight_end");
    ASSERT_EQ(start.size(), 1u);
    ASSERT_EQ(end.size(), 1u);
    const auto turns = EventsNamed(events, "turn");
    ASSERT_EQ(turns.size(), 2u * start[0]["skills"].get<std::size_t>());
    ASSERT_FALSE(turns.empty());
    for (std::size_t i = 0; i + 1 < turns.size(); i += 2) {
        EXPECT_EQ(turns[i]["side"], "player");
        EXPECT_EQ(turns[i]["damage"], 0.0f) << turns[i].dump();
        EXPECT_EQ(turns[i + 1]["side"], "robot");
        // Half a second after the miss (15 frames at 30 a second).
        EXPECT_LE(turns[i + 1]["frame"].get<long>() - turns[i]["frame"].get<long>(), 16)
            << turns[i + 1].dump();
    }
    EXPECT_FLOAT_EQ(end[0]["robot_health"].get<float>(), start[0]["health"].get<float>());
    EXPECT_FLOAT_EQ(Float(folder.Prefs().at("robotHealthBar")), start[0]["health"].get<float>());
}

// Every level lays out skill rows across the whole track, so a run that avoids every gate still
// passes them: avoid leaves the body without parts, and the robot's hits knock nothing off
// until its last, which takes the rest of the health; the level completes. (With no skill
// unlocked there are no skill rows: see the next test.)
TEST(AutoplayFight, AvoidFightsWithoutPartsAndTheRobotsLastHitEndsTheLevel) {
    Folder folder;
    const std::vector<json> events = folder.Play("avoid", 1);
    const auto start = EventsNamed(events, "fight_start");
    ASSERT_EQ(start.size(), 1u);
    EXPECT_EQ(start[0]["player_parts"], 0);
    EXPECT_EQ(start[0]["parts_per_hit"], 0);
    for (const json& g : EventsNamed(events, "gate")) EXPECT_EQ(g["kind"], "skill") << g.dump();
    const auto robot = EventsNamed(events, "turn", "robot");
    ASSERT_EQ(robot.size(), start[0]["skills"].get<std::size_t>());
    ASSERT_FALSE(robot.empty());
    for (std::size_t i = 0; i + 1 < robot.size(); ++i) EXPECT_EQ(robot[i]["damage"], 0.0f);
    EXPECT_EQ(robot.back()["player_health"], 0.0f);
    EXPECT_EQ(PartsKnockedOff(events), 0);
    ASSERT_EQ(EventsNamed(events, "fight_end").size(), 1u);
    EXPECT_FALSE(EventsNamed(events, "fight_end")[0]["won"].get<bool>());
    EXPECT_EQ(EventsNamed(events, "level_complete").size(), 1u);
}

// With no skill unlocked the gates offer none, so the fight opens without skill uses: no player
// turn, the robot strikes once, knocking off every part the run won (each one paid), the fight
// is lost with the robot's health as it was, and the level completes.
TEST(AutoplayFight, WithoutSkillsTheRobotStrikesOnceAndTheLevelCompletes) {
    constexpr const char* kNoSkills = "FirstTime\tint\t0\nskill_0\tint\t0\nskill_1\tint\t0\n";
    for (const char* run : {"avoid", "plus"}) {
        SCOPED_TRACE(run);
        Folder folder(kNoSkills);
        const std::vector<json> events = folder.Play(run, 1);
        for (const json& g : EventsNamed(events, "gate")) EXPECT_NE(g["kind"], "skill") << g.dump();
        // The parts the run won and still carries into the fight (a hazard may knock one off).
        std::set<int> carried;
        for (const json& e : events) {
            if (e["event"] == "fight_start") break;
            if (e["event"] == "part_on" && e["cause"] == "gate")
                carried.insert(e["part"].get<int>());
            if (e["event"] == "part_off") carried.erase(e["part"].get<int>());
        }
        if (std::string(run) == "plus") {
            EXPECT_FALSE(carried.empty()) << "plus won no part";
        } else {
            EXPECT_TRUE(carried.empty());
        }

        const auto start = EventsNamed(events, "fight_start");
        ASSERT_EQ(start.size(), 1u);
        EXPECT_EQ(start[0]["skills"], 0);
        EXPECT_EQ(start[0]["player_parts"], carried.size());
        EXPECT_TRUE(EventsNamed(events, "turn", "player").empty());
        const auto robot = EventsNamed(events, "turn", "robot");
        ASSERT_EQ(robot.size(), 1u);
        EXPECT_EQ(robot[0]["player_health"], 0.0f);
        EXPECT_EQ(robot[0]["parts_lost"].get<std::set<int>>(), carried);
        EXPECT_EQ(robot[0]["skills_left"], 0);

        const auto end = EventsNamed(events, "fight_end");
        ASSERT_EQ(end.size(), 1u);
        EXPECT_FALSE(end[0]["won"].get<bool>());
        EXPECT_FLOAT_EQ(end[0]["robot_health"].get<float>(), start[0]["health"].get<float>());
        ASSERT_EQ(EventsNamed(events, "level_complete").size(), 1u);
        EXPECT_GT(EventsNamed(events, "level_complete")[0]["frame"].get<long>(),
                  end[0]["frame"].get<long>());

        const auto prefs = folder.Prefs();
        EXPECT_EQ(prefs.at("currentLevel"), "2");
        EXPECT_EQ(prefs.at("skill_0"), "0");
        EXPECT_FLOAT_EQ(Float(prefs.at("robotHealthBar")), start[0]["health"].get<float>());
        ExpectThePartsPaidIntoTheSavedBalance(events, prefs);
    }
}

}  // namespace
