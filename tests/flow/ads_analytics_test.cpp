/*
 * Checks which analytics events the game sends and how the ad manager reacts to its ad service.
 * Both fixtures install a recording service in place of a real one and keep a plain pointer to it,
 * so a test can raise service events and read back calls, counters and event lists. The analytics
 * tests send damage reports through the command manager and compare names, values and order. The
 * ad tests drive the manager through loading, showing, rewarding and closing; the last one swaps
 * the recorder for the built-in provider and lets frames pass instead of raising events by hand.
 */
#include <gmock/gmock.h>

#include "engine/services/BuiltInAdProvider.h"
#include "engine/services/RecordingAds.h"
#include "engine/services/Services.h"
#include "flow/AdsManager.h"
#include "flow/AnalyticsEvents.h"
#include "flow/CommandManager.h"
#include "flow/GameManager.h"
#include "support/EngineFixture.h"

using Event = engine::RecordingAnalytics::Event;

namespace {

// Gives each test an empty recorder and a table of seven robots with known health.
class AnalyticsTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto rec = std::make_unique<engine::RecordingAnalytics>();
        // The pointer is taken before ownership moves to the services; afterwards the unique
        // pointer is empty.
        analytics = rec.get();
        engine::Services::Install(std::move(rec));
        // The position in the table equals the robot's type number. Normal health is 200 and swipe
        // health 400, so a result tells which of the two was used.
        for (int i = 0; i < 7; ++i) {
            EnemyData::EnemyInfo info;
            info.enemyType = static_cast<EnumManager::EnemyTypes>(i);
            info.healthPoints = 200;
            info.healthPoints_Swipe = 400;
            table.enemyInfos.push_back(info);
        }
    }
    void TearDown() override {
        engine::Services::Reset();
        // The variant and the level are static and outlive the test, so they are put back for
        // whatever runs next.
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        GameManager::currentLevel = 1;
    }
    engine::RecordingAnalytics* analytics = nullptr;
    EnemyData table;
};

// One damage report: the robot, the health it has left, whether the fight was finished, the level
// that goes into the completion event, and the events expected in order.
struct DamageCase {
    int enemy;
    float remaining;
    bool finished;
    int level;
    std::vector<Event> expected;
};

TEST_F(AnalyticsTest, DamageReportPercentAndBracket) {
    // The percentage is the share of health gone: 150 left of 200 gives 25, which falls in 20_25,
    // so a bracket includes its upper end. Zero percent sends the average alone. A full 100 has
    // its own bracket name and adds the completion event with the level padded to three digits. A
    // finished fight counts as 100 even with 100 health left.
    const std::vector<DamageCase> cases = {
        {0,
         150,
         false,
         1,
         {{"Damage:red_robot_avg", 25.0f}, {"Damage:red_robot:damage_20_25", {}}}},
        {0, 200, false, 1, {{"Damage:red_robot_avg", 0.0f}}},
        {1, 199, false, 1, {{"Damage:big_horn_avg", 0.5f}, {"Damage:big_horn:damage_0_5", {}}}},
        {2,
         0,
         false,
         4,
         {{"Damage:mega_robot_avg", 100.0f},
          {"Damage:mega_robot:damage_100", {}},
          {"EnemyCompleted:mega_robot:level_004", {}}}},
        {6,
         100,
         true,
         12,
         {{"Damage:mad_eye_avg", 100.0f},
          {"Damage:mad_eye:damage_100", {}},
          {"EnemyCompleted:mad_eye:level_012", {}}}},
        {3, 250, false, 1, {{"Damage:rock_man_avg", 0.0f}}},  // above full health: nothing gone
        {5, 2, false, 1, {{"Damage:alien_avg", 99.0f}, {"Damage:alien:damage_95_100", {}}}},
    };
    for (const auto& c : cases) {
        // The recorder keeps adding to its list, so it is emptied before each case.
        analytics->events.clear();
        GameManager::currentLevel = c.level;
        CommandManager::TriggerCommand(
            GAEventForDamageCommand(c.enemy, table, c.remaining, c.finished));
        EXPECT_EQ(analytics->events, c.expected)
            << "enemy " << c.enemy << " remaining " << c.remaining;
    }
}

TEST_F(AnalyticsTest, DamageReportIsTakenOfTheRobotsActualMaximum) {
    // Robot 0 in its second round: 400 health, not the table's first-round 200. The report of
    // 300 left is a quarter gone, not nothing.
    CommandManager::TriggerCommand(GAEventForDamageCommand(0, table, 300, false, 400));
    EXPECT_EQ(analytics->events, (std::vector<Event>{{"Damage:red_robot_avg", 25.0f},
                                                     {"Damage:red_robot:damage_20_25", {}}}));
    analytics->events.clear();
    // An explicit maximum of 0 gives 0 percent instead of a division by zero. It does not fall
    // back to the table's 200 either, which would report 100 percent and a completed robot.
    CommandManager::TriggerCommand(GAEventForDamageCommand(0, table, 0, false, 0));
    EXPECT_EQ(analytics->events, (std::vector<Event>{{"Damage:red_robot_avg", 0.0f}}));
}

TEST_F(AnalyticsTest, TapVariantUsesSwipeHealthAndZeroHealthIsZeroPercent) {
    VantorInit::variantType = VarientTypes::TapVariant;
    // Of the swipe health of 400, 300 left means 25 percent gone; measured against the normal 200
    // it would be 0.
    CommandManager::TriggerCommand(GAEventForDamageCommand(0, table, 300, false));
    EXPECT_EQ(analytics->events[0], (Event{"Damage:red_robot_avg", 25.0f}));
    analytics->events.clear();
    // With no health in the table the report stays at 0 percent, and although nothing is left, no
    // completion event follows.
    table.enemyInfos[0].healthPoints_Swipe = 0;
    CommandManager::TriggerCommand(GAEventForDamageCommand(0, table, 0, false));
    EXPECT_EQ(analytics->events, (std::vector<Event>{{"Damage:red_robot_avg", 0.0f}}));
}

TEST_F(AnalyticsTest, EventNamesOfTheCatalogue) {
    AnalyticsEvents::TrackFinish(3);
    AnalyticsEvents::LevelTime(3, 12.5);  // halves to even
    // 13.5 goes up to 14 while 12.5 above goes down to 12. Plain rounding of halves upwards would
    // give 13 for the first, so the pair tells the two rules apart.
    AnalyticsEvents::LevelTime(3, 13.5);
    AnalyticsEvents::UpgradeHuman(5);
    AnalyticsEvents::UpgradeCoins(2);
    AnalyticsEvents::UpgradeSkillsClicked();
    AnalyticsEvents::UpgradeSkillsUnlock(3);
    AnalyticsEvents::GunUnlocked(1);
    // Three digits are the least width, not a limit: level 1234 is written in full.
    AnalyticsEvents::EnemyCompleted(EnumManager::EnemyTypes::Zombie, 1234);
    EXPECT_EQ(analytics->events, (std::vector<Event>{{"Track_Finish:lvl_3", {}},
                                                     {"Level_time:lvl_3", 12.0f},
                                                     {"Level_time:lvl_3", 14.0f},
                                                     {"Upgrade:Human:level_5", {}},
                                                     {"Upgrade:Coins:level_2", {}},
                                                     {"Upgrade:Skills:Clicked", {}},
                                                     {"Upgrade:Skills:Unlock:skill_3", {}},
                                                     {"Gun_Unlocked:item_1", {}},
                                                     {"EnemyCompleted:zombie:level_1234", {}}}));
}

// ---- ads ----------------------------------------------------------------------------------------

class AdsTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto ads = std::make_unique<engine::RecordingAds>();
        fake = ads.get();
        // The service must be in place before the manager runs its first frame, because Start
        // calls validate and init on whatever is installed.
        engine::Services::Install(std::move(ads));
        manager = &engine::GameObject::Create("ads").AddComponent<AdsManager>();
        Frames(1);  // Start: validate, version, init
    }
    void TearDown() override { engine::Services::Reset(); }
    engine::RecordingAds* fake = nullptr;
    AdsManager* manager = nullptr;
};

// The counters add up over the whole test, so each expectation is the previous value plus what the
// latest event caused.
TEST_F(AdsTest, LifecycleRequestsAds) {
    EXPECT_EQ(AdsManager::instance, manager);
    EXPECT_EQ(fake->validateCalls, 1);
    EXPECT_EQ(fake->initCalls, 1);
    // Nothing is requested before the service reports that it is ready; then one interstitial and
    // one rewarded video are loaded.
    fake->events.initializationCompleted.Raise();
    EXPECT_EQ(fake->loadInterstitialCalls, 1);
    EXPECT_EQ(fake->loadRewardedCalls, 1);
    // A failed interstitial load asks for both kinds again, so both counters go from 1 to 2.
    fake->events.interstitialLoadFailed.Raise({509, "no fill"});
    EXPECT_EQ(fake->loadInterstitialCalls, 2);
    EXPECT_EQ(fake->loadRewardedCalls, 2);
    // Closing an interstitial uses it up and requests the next one.
    fake->events.interstitialClosed.Raise();
    EXPECT_EQ(fake->loadInterstitialCalls, 3);
    // A rewarded video that could not be shown is replaced by a new request, and the error text
    // reaches the log.
    fake->events.rewardedVideoShowFailed.Raise({1, "broken"});
    EXPECT_EQ(fake->loadRewardedCalls, 3);
    EXPECT_TRUE(engine::Log::Contains("broken"));
    // No interstitial ready: logged, nothing shown.
    manager->ShowInterstitialAd();
    EXPECT_EQ(fake->showInterstitialCalls, 0);
    fake->interstitialReady = true;
    manager->ShowInterstitialAd();
    EXPECT_EQ(fake->showInterstitialCalls, 1);
    // The manager passes the pause state on to the ad service.
    manager->OnApplicationPause(true);
    EXPECT_TRUE(fake->lastPaused);
}

TEST_F(AdsTest, RewardOnlyOnRewardedEvent) {
    int granted = 0;
    fake->rewardedAvailable = true;
    manager->ShowRewardedVideoAd([&] { ++granted; });
    EXPECT_EQ(fake->showRewardedCalls, 1);
    // The end of the video alone grants nothing; the reward hangs on the rewarded event, whichever
    // other events come first.
    fake->events.rewardedVideoEnded.Raise();
    EXPECT_EQ(granted, 0);
    fake->events.rewardedVideoRewarded.Raise({});
    EXPECT_EQ(granted, 1);
    fake->events.rewardedVideoRewarded.Raise({});  // cleared after use
    EXPECT_EQ(granted, 1);

    // Closed early: nothing granted, the next video is requested.
    const int loads = fake->loadRewardedCalls;
    // The count of loads is compared with the value just before this request, so earlier loads do
    // not matter.
    manager->ShowRewardedVideoAd([&] { ++granted; });
    fake->events.rewardedVideoClosed.Raise();
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(fake->loadRewardedCalls, loads + 1);
}

TEST_F(AdsTest, SecondRequestDiscardsFirstCompletion) {
    std::vector<int> granted;
    fake->rewardedAvailable = true;
    manager->ShowRewardedVideoAd([&] { granted.push_back(1); });
    // The manager holds one completion at a time: the second request replaces the first, and a
    // single rewarded event then grants 2 but not 1.
    manager->ShowRewardedVideoAd([&] { granted.push_back(2); });
    fake->events.rewardedVideoRewarded.Raise({});
    EXPECT_EQ(granted, std::vector<int>{2});
    // Unavailable: the completion is dropped and never called.
    fake->rewardedAvailable = false;
    // The show counter stays at 2, as no video is started, and the later rewarded event finds no
    // completion to call.
    manager->ShowRewardedVideoAd([&] { granted.push_back(3); });
    fake->events.rewardedVideoRewarded.Raise({});
    EXPECT_EQ(granted, std::vector<int>{2});
    EXPECT_EQ(fake->showRewardedCalls, 2);
}

TEST_F(AdsTest, BuiltInProviderClosedEarlyGrantsNothing) {
    // Short times keep the test quick: a video takes 0.1 seconds to load and 0.5 to play, and each
    // one ends as closed early.
    engine::BuiltInAdSettings settings;
    settings.loadDelaySeconds = 0.1f;
    settings.videoSeconds = 0.5f;
    settings.outcome = engine::RewardedOutcome::ClosedEarly;
    engine::Services::Install(std::make_unique<engine::BuiltInAdProvider>(settings));
    // The old manager goes first, with a frame for its removal, so that the new one starts alone
    // and against the new provider.
    engine::Destroy(manager->gameObject());
    Frames(1);
    auto& fresh = engine::GameObject::Create("ads2").AddComponent<AdsManager>();
    Frames(30);
    // This has to stop the test on failure: without a loaded video the request below would be
    // dropped, and the check for no reward would pass without a video having been shown.
    ASSERT_TRUE(AdsManager::IsRewardedVideoAvailable());
    int granted = 0;
    fresh.ShowRewardedVideoAd([&] { ++granted; });
    // Enough frames for the video to run and close and for the following one to load.
    Frames(60);
    EXPECT_EQ(granted, 0);
    EXPECT_TRUE(AdsManager::IsRewardedVideoAvailable());  // the next one was loaded
}

}  // namespace
