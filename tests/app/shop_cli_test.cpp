// The shop through the command line: with no coins, a tap on the human button (or, once the
// first robot is beaten, on the skill training) buys it by video only when the built-in
// provider's videos are watched to the end (--ads ready), never with --ads none (no video
// offered) or --ads skip (closed early).
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/prefs/SqlitePreferenceStore.h"
#include "support/MarrowProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

class ShopCli : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("marrow_shop_cli_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Outcome {
        int code = -1;
        std::vector<json> purchases;
        // The first record of the rows after the first purchase: "layout" or "level_start".
        std::string rowsAfterPurchase;
        std::string prefs;
    };
    // A level 3 with no coins; `target` tapped once the level is up, then 8 s of play. With
    // `robotBeaten` the first robot is behind the player, which opens the skill training.
    Outcome TapWith(const std::string& target, const std::string& ads, bool robotBeaten = false,
                    int variant = -1) const {
        const std::string run = target + "_" + ads + "_" + std::to_string(variant);
        const fs::path data = dir / run;
        {
            auto store = engine::SqlitePreferenceStore::Open(data);
            store->SetInt("FirstTime", 0);
            store->SetInt("currentLevel", 3);
            store->SetString("mainCoins", "0#0");
            if (robotBeaten) store->SetInt("currentPlayerId", 1);
        }
        const fs::path input = dir / "tap.json";
        std::ofstream(input) << R"({"events": [{"frame": 90, "action": "click", "target": ")"
                             << target << R"("}]})";
        const fs::path trace = dir / (run + ".jsonl");
        Outcome o;
        const std::string adsFlag = ads == "default" ? "" : " --ads " + ads;
        const std::string variantFlag = variant < 0 ? "" : " --variant " + std::to_string(variant);
        o.code = testing_support::RunMarrow("--headless --frames 360" + variantFlag + adsFlag +
                                            " --data-dir " + data.string() + " --input " +
                                            input.string() + " --trace " + trace.string())
                     .code;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            json j = json::parse(line);
            if (j["event"] == "purchase") o.purchases.push_back(j);
            const bool rows = j["event"] == "layout" || j["event"] == "level_start";
            if (rows && !o.purchases.empty() && o.rowsAfterPurchase.empty())
                o.rowsAfterPurchase = j["event"];
        }
        o.prefs = testing_support::RunMarrow("--dump-prefs --data-dir " + data.string()).out;
        return o;
    }

    fs::path dir;
};

TEST_F(ShopCli, OnlyAWatchedVideoGrantsTheUpgrade) {
    // Videos are ready when --ads is not given.
    for (const char* ads : {"ready", "default"}) {
        const Outcome ready = TapWith("OrganButton", ads);
        ASSERT_EQ(ready.code, 0) << ads;
        ASSERT_EQ(ready.purchases.size(), 1u) << ads;
        EXPECT_EQ(ready.purchases[0]["kind"], "human");
        EXPECT_TRUE(ready.purchases[0]["by_video"].get<bool>());
        EXPECT_THAT(ready.prefs, ::testing::HasSubstr("UnlockedOrgan_\tint\t8\n"));
        EXPECT_THAT(ready.prefs, ::testing::HasSubstr("mainCoins\tstring\t0#0\n"));
    }
    for (const char* ads : {"none", "skip"}) {
        const Outcome o = TapWith("OrganButton", ads);
        ASSERT_EQ(o.code, 0) << ads;
        EXPECT_TRUE(o.purchases.empty()) << ads;
        EXPECT_THAT(o.prefs, ::testing::HasSubstr("UnlockedOrgan_\tint\t4\n")) << ads;
    }
}

TEST_F(ShopCli, AHumanUpgradeRecordsTheRowsItLaysOutAgain) {
    // The purchase lays the rows out again (a new track in the control variant, the same rows
    // dressed again in the tap variant); the level's first record of them is stale from then on.
    for (int variant : {0, 1}) {
        const Outcome o = TapWith("OrganButton", "ready", false, variant);
        ASSERT_EQ(o.code, 0) << variant;
        ASSERT_EQ(o.purchases.size(), 1u) << variant;
        EXPECT_EQ(o.rowsAfterPurchase, "layout") << variant;
    }
}

TEST_F(ShopCli, OnlyAWatchedVideoGrantsTheEarningUpgrade) {
    const Outcome ready = TapWith("EarningButton", "ready");
    ASSERT_EQ(ready.code, 0);
    ASSERT_EQ(ready.purchases.size(), 1u);
    EXPECT_EQ(ready.purchases[0]["kind"], "earning");
    EXPECT_TRUE(ready.purchases[0]["by_video"].get<bool>());
    EXPECT_EQ(ready.purchases[0]["price"], "0#0");
    EXPECT_THAT(ready.prefs, ::testing::HasSubstr("coin_upgrade_counter\tint\t1\n"));
    EXPECT_THAT(ready.prefs, ::testing::HasSubstr("mainCoins\tstring\t0#0\n"));
    for (const char* ads : {"none", "skip"}) {
        const Outcome o = TapWith("EarningButton", ads);
        ASSERT_EQ(o.code, 0) << ads;
        EXPECT_TRUE(o.purchases.empty()) << ads;
        EXPECT_THAT(o.prefs, ::testing::Not(::testing::HasSubstr("coin_upgrade_counter"))) << ads;
    }
}

TEST_F(ShopCli, OnlyAWatchedVideoGrantsATrainingStepAndItIsAPurchase) {
    const Outcome ready = TapWith("SkillButton", "ready", true);
    ASSERT_EQ(ready.code, 0);
    ASSERT_EQ(ready.purchases.size(), 1u);
    EXPECT_EQ(ready.purchases[0]["kind"], "skill");
    EXPECT_TRUE(ready.purchases[0]["by_video"].get<bool>());
    EXPECT_EQ(ready.purchases[0]["price"], "0#0");
    EXPECT_EQ(ready.purchases[0]["balance"], "0#0");
    EXPECT_THAT(ready.prefs, ::testing::HasSubstr("currentSkillUpgradeNum\tint\t1\n"));
    EXPECT_THAT(ready.prefs, ::testing::HasSubstr("mainCoins\tstring\t0#0\n"));
    for (const char* ads : {"none", "skip"}) {
        const Outcome o = TapWith("SkillButton", ads, true);
        ASSERT_EQ(o.code, 0) << ads;
        EXPECT_TRUE(o.purchases.empty()) << ads;
        EXPECT_THAT(o.prefs, ::testing::Not(::testing::HasSubstr("currentSkillUpgradeNum\tint\t1")))
            << ads;
    }
}

}  // namespace
