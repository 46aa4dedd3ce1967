// The bot's shop and reward-meter strategies on the real game scene, playing only through the
// pointer: before the run it buys what the buttons show as affordable, one pop-up at a time and
// at most a few a level; on the level-complete screen it collects in the best zone; after a
// win it leaves the robot gallery by its PLAY button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "autoplay/GalleryStrategy.h"
#include "autoplay/PlayerBot.h"
#include "autoplay/RewardMeterStrategy.h"
#include "autoplay/ShopStrategy.h"
#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/GameTrace.h"
#include "core/SceneId.h"
#include "economy/CoinManager.h"
#include "economy/RewardManager.h"
#include "engine/prefs/Preferences.h"
#include "engine/services/Analytics.h"
#include "engine/services/RecordingAds.h"
#include "engine/services/Services.h"
#include "flow/AdsManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "support/EngineFixture.h"
#include "support/GameLevel.h"

namespace {

// Runs the game scene with a PlayerBot that each test gives its strategy. Preferences stay in
// memory and ads and analytics go to recorders, so a test judges the bot by the lines the game
// wrote to the trace file.
class BotShopTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        engine::Services::Install(std::make_unique<engine::RecordingAnalytics>());
        auto ad = std::make_unique<engine::RecordingAds>();
        // Services takes ownership on the next line, so the raw pointer is fetched first.
        // TearDown's Services::Reset ends its use.
        ads = ad.get();
        engine::Services::Install(std::move(ad));
        content::RegisterGameContent();
        // These are static and outlive the scene, so a value left by another test would change
        // this one; TearDown puts them back too.
        GameManager::currentLevel = 1;
        GameManager::isLevelComplete = false;
        GameManager::isTutorialEnd = false;
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        VantorInit::_gameFeatures = GameFeatureType::None;
        engine::GameObject::Create("AdsManager").AddComponent<AdsManager>();
        // The process id and the test name keep tests that run side by side from writing into one
        // trace file.
        trace =
            std::filesystem::temp_directory_path() /
            ("marrow_botshop_" + std::to_string(::getpid()) + "_" +
             std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".jsonl");
        std::string error;
        ASSERT_TRUE(GameTrace::Open(trace, error)) << error;
        bot = std::make_unique<autoplay::PlayerBot>(autoplay::AutoplaySettings{});
    }
    void TearDown() override {
        bot->Uninstall();
        bot.reset();
        GameTrace::Close();
        std::filesystem::remove(trace);
        engine::Services::Reset();
        engine::PlayerPrefs::Install(nullptr);
        GameManager::currentLevel = 1;
        GameManager::isLevelComplete = false;
        GameManager::isTutorialEnd = false;
    }
    // The preferences are written before LoadScene, so the scene comes up with this level and
    // these coins.
    void Level(int level, const char* coins) {
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(level);
        engine::PlayerPrefs::SetString(Constant::MAIN_COINS, coins);
        world().LoadScene(SceneId::Game);
        Frames(3);
    }
    // Reads the file from its start on each call, while the trace is still open for writing, so
    // the result holds what had reached the file by then.
    std::vector<nlohmann::json> Lines(const std::string& event) const {
        std::vector<nlohmann::json> out;
        std::ifstream in(trace);
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (j["event"] == event) out.push_back(j);
        }
        return out;
    }

    engine::RecordingAds* ads = nullptr;
    std::unique_ptr<autoplay::PlayerBot> bot;
    std::filesystem::path trace;
};

TEST_F(BotShopTest, TheShopIsPlayedThroughItsButtonsUpToTheLimitAndPopUpsAreWaitedFor) {
    // With no rewarded video on offer, coins are the one way left to pay, which the by_video check
    // below relies on.
    ads->rewardedAvailable = false;
    Level(3, "0.5#4");
    auto shop = std::make_unique<autoplay::ShopStrategy>();
    shop->maxPurchasesPerLevel = 3;
    bot->Add(std::move(shop));
    bot->Install();
    Frames(600);
    const auto bought = Lines("purchase");
    ASSERT_EQ(bought.size(), 3u);
    // The human upgrade first while it is affordable; each after the last one's pop-up closed.
    for (const auto& p : bought) {
        EXPECT_EQ(p["kind"], "human") << p.dump();
        EXPECT_FALSE(p["by_video"].get<bool>());
    }
    // Starts at 1 because it compares neighbours: purchases at frames 100 and 160 are 60 apart and
    // pass, 100 and 159 fail.
    for (std::size_t i = 1; i < bought.size(); ++i) {
        EXPECT_GE(bought[i]["frame"].get<long>() - bought[i - 1]["frame"].get<long>(), 60);
    }
}

TEST_F(BotShopTest, WithNoCoinsOnlyAVideoIsBoughtAndOnlyOneALevel) {
    ads->rewardedAvailable = true;
    Level(3, "0#0");
    bot->Add(std::make_unique<autoplay::ShopStrategy>());
    bot->Install();
    // Steps one frame at a time and stops at the first request, so the test can play the
    // provider's part right after it.
    for (int i = 0; i < 300 && ads->showRewardedCalls == 0; ++i) Frames(1);
    ASSERT_EQ(ads->showRewardedCalls, 1);
    // Watched to the end, as the provider reports it.
    ads->events.rewardedVideoRewarded.Raise({});
    ads->events.rewardedVideoClosed.Raise();
    Frames(600);
    // The test leaves rewardedAvailable on, so a count still at 1 after 600 more frames comes from
    // the limit on videos and not from a lack of them.
    EXPECT_EQ(ads->showRewardedCalls, 1);
    const auto bought = Lines("purchase");
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_TRUE(bought[0]["by_video"].get<bool>());
}

TEST_F(BotShopTest, TheRewardMeterIsCollectedInTheHighestZone) {
    Level(3, "0.1#4");
    GameManager& gm = *GameManager::instance;
    gm.totalCollectedGates = 4;
    gm.CheckLevelComplete();
    Frames(1);
    // Worked out before the bot starts, because the RewardManager goes away with the scene once
    // the reward is collected. Zones of 2, 5 and 3 would give 5.
    float best = 0.0f;
    for (float m : gm.levelCompleteScreen->GetComponent<RewardManager>()->multiplyers)
        best = std::max(best, m);
    bot->Add(std::make_unique<autoplay::RewardMeterStrategy>());
    bot->Install();
    Frames(400);
    const auto rewards = Lines("reward");
    ASSERT_EQ(rewards.size(), 1u);
    // Collect reloads the scene: the level controller above is gone by now.
    EXPECT_FLOAT_EQ(rewards[0]["multiplier"].get<float>(), best) << rewards[0].dump();
    EXPECT_EQ(Constant::Get_CurrentLevel(), 4);
}

}  // namespace

namespace {

TEST(BotGallery, AfterAWinTheBotWaitsForPlayAndTapsItBackToTheStartScreen) {
    // Set before the level is built, since the gallery has to be up when the scene starts.
    GameManager::isLevelComplete = true;
    testing_support::GameLevel level(5, [] {
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentPlayerId(1);
        Constant::Set_EnemyRound(0);
    });
    ASSERT_EQ(level.gm().enemyGallary.size(), 1u);
    engine::GameObject* gallery = level.gm().enemyGallary[0].get();
    ASSERT_TRUE(gallery && gallery->activeInHierarchy());
    autoplay::PlayerBot bot(autoplay::AutoplaySettings{});
    bot.Add(std::make_unique<autoplay::GalleryStrategy>());
    bot.Install();
    // PLAY shows once the gallery has turned to the next robot (2.5 s and the turn).
    level.Frames(60);
    // At 30 frames a second the first 60 are 2 s, too early for PLAY, so the gallery must still be
    // open. The next 60 make it 4 s, enough for the turn and the tap.
    EXPECT_TRUE(gallery->activeInHierarchy());
    level.Frames(60);
    bot.Uninstall();
    EXPECT_FALSE(gallery->activeInHierarchy());
    EXPECT_FALSE(GameManager::isLevelComplete);
    // Repeated because a failed expectation does not stop the test, and the static flag must not
    // reach the next one.
    GameManager::isLevelComplete = false;
}

}  // namespace
