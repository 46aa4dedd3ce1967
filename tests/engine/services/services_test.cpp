/*
 * Checks the services a game reaches through engine::Services: analytics written as JSON lines,
 * the built-in ad provider, the loading of its key, the locator itself, and the signals that carry
 * events. Ad calls queue their events for Update to deliver, so the ad tests step time by hand and
 * compare a log of event names. The clock, the log, the environment and the installed services are
 * shared by the whole process, so tests reset what they depend on or have changed.
 */
#include "engine/services/Services.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/services/AdAppKey.h"
#include "engine/services/BuiltInAdProvider.h"
#include "engine/services/RecordingAds.h"

namespace {

namespace fs = std::filesystem;
using engine::BuiltInAdProvider;
using engine::BuiltInAdSettings;
using engine::RewardedOutcome;

// Deletes whatever an earlier run left and returns the path without creating it; the tests rely on
// that to see folders made on demand or to put a file in its place. The process id keeps parallel
// runs apart.
fs::path FreshDir(const std::string& tag) {
    const fs::path d =
        fs::temp_directory_path() / ("marrow_services_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    return d;
}

// A missing file gives an empty list rather than an error, so callers check the line count first.
// A last line without a newline is still returned.
std::vector<std::string> ReadLines(const fs::path& p) {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// =================================================================================================
// Analytics
// =================================================================================================

TEST(JsonlAnalytics, EachEventIsOneValidJsonLine) {
    const fs::path dir = FreshDir("jsonl");
    engine::Time::Reset();
    {
        engine::JsonlAnalytics a(dir / "nested");  // the folder is created on demand
        a.Initialize();
        // The logger stamps events with this shared clock, so setting it by hand fixes the times
        // expected below.
        engine::Time::S().realtime = 12.5;
        a.DesignEvent("Track_Finish:lvl_3");
        engine::Time::S().realtime = 14.25;
        a.DesignEvent("Damage:red_robot_avg", 25.0f);
        // Written raw, the newline would split this event over two lines and break the count of
        // four.
        a.DesignEvent("say \"hi\"\\ \n\tbye", 0.1f);
        // 0xFF never occurs in valid UTF-8, so passing it through unchanged would make the line
        // fail the accept check.
        a.DesignEvent(std::string("bad \xff byte"));
        EXPECT_EQ(a.FailedLines(), 0);
    }
    const auto lines = ReadLines(dir / "nested" / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    // The lines as written, keys in their documented order: time, event, value.
    EXPECT_EQ(lines[0], R"({"time":12.5,"event":"Track_Finish:lvl_3"})");
    EXPECT_EQ(lines[1], R"({"time":14.25,"event":"Damage:red_robot_avg","value":25.0})");
    EXPECT_EQ(engine::JsonlAnalytics::FormatLine(3.0, "Game_Open", 0.5f),
              R"({"time":3.0,"event":"Game_Open","value":0.5})");
    std::vector<nlohmann::json> j;
    for (const auto& l : lines) {
        ASSERT_TRUE(nlohmann::json::accept(l)) << l;
        j.push_back(nlohmann::json::parse(l));
    }
    EXPECT_EQ(j[0], nlohmann::json::parse(R"({"time": 12.5, "event": "Track_Finish:lvl_3"})"));
    EXPECT_FALSE(j[0].contains("value"));
    EXPECT_EQ(j[1]["time"], 14.25);
    EXPECT_EQ(j[1]["value"], 25.0);
    EXPECT_EQ(j[2]["event"], "say \"hi\"\\ \n\tbye");
    EXPECT_EQ(j[2]["value"].get<double>(), 0.1);  // the float's decimal form, not 0.100000001
    EXPECT_NE(j[3]["event"].get<std::string>().find("byte"), std::string::npos);
}

TEST(JsonlAnalytics, AppendsAcrossRunsAndRepairsACutLine) {
    const fs::path dir = FreshDir("append");
    fs::create_directories(dir);
    // A previous run died half way through a line.
    std::ofstream(dir / "analytics.jsonl") << R"({"time":1,"event":"Game_Open"})"
                                           << "\n"
                                           << R"({"time":2,"ev)";
    {
        // The file ends without a newline, so the logger has to start a new line first. Glued to
        // the cut one, Intro_Start would be unreadable too and only three lines would remain.
        engine::JsonlAnalytics a(dir);
        a.DesignEvent("Intro_Start");
    }
    {
        engine::JsonlAnalytics a(dir);
        a.DesignEvent("Intro_End");
    }
    const auto lines = ReadLines(dir / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "Game_Open");
    EXPECT_FALSE(nlohmann::json::accept(lines[1]));  // the damaged line stays as it was
    EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "Intro_Start");
    EXPECT_EQ(nlohmann::json::parse(lines[3])["event"], "Intro_End");
}

TEST(JsonlAnalytics, AnUnusableFileIsReportedOnceAndPlayGoesOn) {
    const fs::path dir = FreshDir("blocked");
    fs::create_directories(dir.parent_path());
    // A plain file under the folder's name makes creating the folder fail, whatever rights the
    // test runs with.
    std::ofstream(dir) << "a file where the folder should be";
    engine::Log::Clear();
    engine::JsonlAnalytics a(dir);
    a.Initialize();
    a.DesignEvent("Game_Open");
    a.DesignEvent("Intro_Start", 1.0f);
    EXPECT_EQ(a.FailedLines(), 2);
    int errors = 0;
    for (const auto& l : engine::Log::Lines())
        if (l.level == engine::LogLevel::Error && l.text.find("analytics") != std::string::npos)
            ++errors;
    EXPECT_EQ(errors, 1);

    // Once the folder can be made the events flow again.
    fs::remove(dir);
    a.DesignEvent("Intro_End");
    // One line, not three: events that failed earlier are dropped, not kept for later.
    EXPECT_EQ(ReadLines(dir / "analytics.jsonl").size(), 1u);
    fs::remove_all(dir);
}

// =================================================================================================
// Built-in ad provider
// =================================================================================================

class AdProviderTest : public ::testing::Test {
  protected:
    // Records every event in order, by name.
    void Listen(BuiltInAdProvider& ads) {
        // The handlers capture the fixture, so a provider must not outlive it; here each one is a
        // local of its test.
        auto& e = ads.events;
        // Wraps a name in a handler that takes no arguments. The pointer is kept, not the text, so
        // n has to be a string literal or live as long.
        auto add = [this](const char* n) { return [this, n] { log.emplace_back(n); }; };
        e.initializationCompleted.Subscribe(add("init"));
        e.interstitialReady.Subscribe(add("i.ready"));
        e.interstitialLoadFailed.Subscribe([this](const engine::AdError& err) {
            log.push_back("i.loadFailed:" + std::to_string(err.code));
        });
        e.interstitialShowSucceeded.Subscribe(add("i.shown"));
        e.interstitialShowFailed.Subscribe([this](const engine::AdError& err) {
            log.push_back("i.showFailed:" + std::to_string(err.code));
        });
        e.interstitialOpened.Subscribe(add("i.opened"));
        e.interstitialClosed.Subscribe(add("i.closed"));
        e.rewardedVideoAvailabilityChanged.Subscribe(
            [this](bool on) { log.push_back(on ? "rv.available" : "rv.unavailable"); });
        e.rewardedVideoOpened.Subscribe(add("rv.opened"));
        e.rewardedVideoStarted.Subscribe(add("rv.started"));
        e.rewardedVideoEnded.Subscribe(add("rv.ended"));
        e.rewardedVideoRewarded.Subscribe([this](const engine::AdPlacement& p) {
            log.push_back("rv.rewarded:" + p.name + ":" + std::to_string(p.amount));
        });
        e.rewardedVideoClosed.Subscribe(add("rv.closed"));
        e.rewardedVideoShowFailed.Subscribe([this](const engine::AdError& err) {
            log.push_back("rv.showFailed:" + std::to_string(err.code));
        });
    }
    // Advances in steps of 0.1 s.
    static void Run(BuiltInAdProvider& ads, float seconds) {
        // Adding 0.5 rounds to the nearest step count, so a product just under a whole number does
        // not lose a step: 1.9 s gives 19 steps.
        for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) ads.Update(0.1f);
    }
    // Initialised with a video loaded, the event log cleared.
    std::unique_ptr<BuiltInAdProvider> Ready(BuiltInAdSettings s) {
        auto ads = std::make_unique<BuiltInAdProvider>(std::move(s));
        Listen(*ads);
        ads->Init("1a2b3c4d5");
        ads->LoadRewardedVideo();
        ads->LoadInterstitial();
        // The extra 0.2 s gives initialisation and the load two more steps beyond the delay.
        Run(*ads, ads->settings.loadDelaySeconds + 0.2f);
        log.clear();
        return ads;
    }
    std::vector<std::string> log;
};

TEST_F(AdProviderTest, AWatchedVideoRewardsBeforeItCloses) {
    std::vector<engine::AdCard> cards;
    int hidden = 0;
    auto ads = Ready({.videoSeconds = 2.0f,
                      .placement = {.name = "Upgrade", .rewardName = "Coins", .amount = 3}});
    ads->onShowCard = [&](const engine::AdCard& c) { cards.push_back(c); };
    ads->onHideCard = [&] { ++hidden; };
    ASSERT_TRUE(ads->IsRewardedVideoAvailable());

    ads->ShowRewardedVideo();
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    EXPECT_TRUE(log.empty());  // events come from the frame, not from inside Show
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].kind, engine::AdKind::RewardedVideo);
    EXPECT_FLOAT_EQ(cards[0].seconds, 2.0f);

    // One step short of the 2 s video, so neither end nor reward may have come.
    Run(*ads, 1.9f);
    EXPECT_EQ(log, (std::vector<std::string>{"rv.unavailable", "rv.opened", "rv.started"}));
    Run(*ads, 0.2f);
    // The reward arrives between the end and the close, so a game resuming on close already knows
    // of it.
    EXPECT_EQ(log, (std::vector<std::string>{"rv.unavailable", "rv.opened", "rv.started",
                                             "rv.ended", "rv.rewarded:Upgrade:3", "rv.closed"}));
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(ads->IsShowing());
}

TEST_F(AdProviderTest, AVideoClosedEarlyPaysNothing) {
    auto ads = Ready({.videoSeconds = 2.0f, .outcome = RewardedOutcome::ClosedEarly});
    ads->ShowRewardedVideo();
    Run(*ads, 3.0f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"rv.unavailable", "rv.opened", "rv.started", "rv.closed"}));

    // The card's close button does the same even when the setting says watched.
    ads->settings.outcome = RewardedOutcome::Watched;
    // The first show used up the video, so another has to be loaded; clearing the log then removes
    // the event of its arrival.
    ads->LoadRewardedVideo();
    Run(*ads, 1.1f);
    log.clear();
    ads->ShowRewardedVideo();
    Run(*ads, 0.5f);
    // Closed after 0.5 s of 2 s; the run of 3 s after it shows that no end or reward follows.
    ads->CloseShownAd();
    Run(*ads, 3.0f);
    EXPECT_EQ(log,
              (std::vector<std::string>{"rv.unavailable", "rv.opened", "rv.started", "rv.closed"}));
}

TEST_F(AdProviderTest, LoadDelayAndAvailabilitySettingsAreHonoured) {
    auto ads = std::make_unique<BuiltInAdProvider>(BuiltInAdSettings{
        .interstitialsAvailable = false, .rewardedAvailable = false, .loadDelaySeconds = 1.5f});
    Listen(*ads);
    ads->LoadRewardedVideo();  // before Init: starts once initialisation completes
    ads->Init("");             // the built-in provider needs no key
    // A step of zero time still delivers waiting events.
    ads->Update(0.0f);
    EXPECT_EQ(log, std::vector<std::string>{"init"});
    ads->LoadInterstitial();

    Run(*ads, 10.0f);
    EXPECT_FALSE(ads->IsRewardedVideoAvailable());
    EXPECT_FALSE(ads->IsInterstitialReady());
    // With none available the interstitial load fails once and gives up, while the video load
    // stays pending in silence.
    EXPECT_EQ(log, (std::vector<std::string>{"init", "i.loadFailed:509"}));
    ads->ShowRewardedVideo();
    ads->ShowInterstitial();
    ads->Update(0.0f);
    EXPECT_EQ(log.back(), "i.showFailed:520");
    // Nothing was loaded for either show; the failures arrive in the order of the calls.
    EXPECT_EQ(log[log.size() - 2], "rv.showFailed:520");

    // The pending video load keeps looking and fills once videos exist; not before the delay.
    log.clear();
    ads->settings.rewardedAvailable = true;
    ads->settings.interstitialsAvailable = true;
    ads->LoadInterstitial();
    // 1.4 s is still under the 1.5 s delay. After the next run 3.0 s have passed, twice the delay.
    Run(*ads, 1.4f);
    EXPECT_FALSE(ads->IsInterstitialReady());
    Run(*ads, 1.6f);
    EXPECT_TRUE(ads->IsInterstitialReady());
    EXPECT_TRUE(ads->IsRewardedVideoAvailable());
    EXPECT_EQ(std::count(log.begin(), log.end(), "rv.available"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "i.ready"), 1);
}

TEST_F(AdProviderTest, InterstitialShowsOnceAndPauseHoldsTheClock) {
    auto ads = Ready({.interstitialSeconds = 1.0f, .videoSeconds = 1.0f});
    ads->ShowInterstitial();
    EXPECT_FALSE(ads->IsInterstitialReady());
    ads->ShowRewardedVideo();  // one ad at a time
    ads->OnApplicationPause(true);
    // Five seconds would see the whole one-second ad through; paused, the provider neither counts
    // them nor delivers events.
    Run(*ads, 5.0f);
    EXPECT_TRUE(log.empty());
    ads->OnApplicationPause(false);
    Run(*ads, 1.1f);
    // 521 refuses a show because another ad is up, where 520 in the test above meant there was
    // nothing to show.
    EXPECT_EQ(log,
              (std::vector<std::string>{"i.opened", "i.shown", "rv.showFailed:521", "i.closed"}));
    EXPECT_TRUE(ads->IsRewardedVideoAvailable());  // the refused show consumed nothing
}

TEST_F(AdProviderTest, AnIllFormedKeyKeepsAdsOff) {
    // A key needs nine hexadecimal digits: these are one too short, one too long, one with a g and
    // one with a space.
    for (const char* key : {"12345678", "1234567890", "12345678g", "1a2b 3c4d"}) {
        BuiltInAdProvider ads;
        Listen(ads);
        log.clear();
        ads.Init(key);
        ads.LoadRewardedVideo();
        Run(ads, 5.0f);
        EXPECT_FALSE(ads.initialized()) << key;
        EXPECT_FALSE(ads.IsRewardedVideoAvailable()) << key;
        // The provider stays silent: neither init nor a load failure is raised.
        EXPECT_TRUE(log.empty()) << key;
    }
}

TEST(AdAppKey, ComesFromTheEnvironmentOrTheDataFolderAndIsChecked) {
    EXPECT_TRUE(engine::AdAppKey::IsWellFormed("0aF93bc21"));
    EXPECT_FALSE(engine::AdAppKey::IsWellFormed("0aF93bc2"));
    EXPECT_FALSE(engine::AdAppKey::IsWellFormed("0aF93bc2z"));
    EXPECT_EQ(engine::AdAppKey::Masked("0aF93bc21").find("0aF93"), std::string::npos);

    const fs::path dir = FreshDir("key");
    fs::create_directories(dir);
    ::unsetenv("MARROW_AD_APP_KEY");
    EXPECT_EQ(engine::AdAppKey::Load(dir), "");
    // Only the first line counts, and the spaces around it are trimmed.
    std::ofstream(dir / "ad_app_key") << "  abcdef123 \nrest\n";
    EXPECT_EQ(engine::AdAppKey::Load(dir), "abcdef123");
    ::setenv("MARROW_AD_APP_KEY", "123456789", 1);
    // The environment wins over the file when its value is well formed.
    EXPECT_EQ(engine::AdAppKey::Load(dir), "123456789");
    ::setenv("MARROW_AD_APP_KEY", "not-a-key", 1);
    engine::Log::Clear();
    EXPECT_EQ(engine::AdAppKey::Load(dir), "abcdef123");  // the bad value is ignored, not used
    EXPECT_FALSE(engine::Log::Contains("not-a-key"));     // and never written out
    ::unsetenv("MARROW_AD_APP_KEY");
    fs::remove_all(dir);
}

// =================================================================================================
// Locator and signals
// =================================================================================================

TEST(Services, DefaultsInstallsAndTheFrameDrivesAds) {
    engine::Services::Reset();
    EXPECT_NE(dynamic_cast<engine::LogAnalytics*>(&engine::Services::Analytics()), nullptr);
    EXPECT_NE(dynamic_cast<engine::NoHaptics*>(&engine::Services::Haptics()), nullptr);

    auto rec = std::make_unique<engine::RecordingAnalytics>();
    // Ownership moves to the locator below, so this pointer is good only until another analytics
    // service replaces it.
    auto* r = rec.get();
    engine::Services::Install(std::move(rec));
    engine::Services::Analytics().DesignEvent("Upgrade:Coins:level_1");
    engine::Services::Analytics().DesignEvent("Damage:alien_avg", 40.0f);
    EXPECT_EQ(r->events, (std::vector<engine::RecordingAnalytics::Event>{
                             {"Upgrade:Coins:level_1", {}}, {"Damage:alien_avg", 40.0f}}));
    engine::Services::Install(std::unique_ptr<engine::IAnalytics>());
    EXPECT_NE(dynamic_cast<engine::LogAnalytics*>(&engine::Services::Analytics()), nullptr);

    auto pulse = std::make_unique<engine::CameraPulseHaptics>();
    float felt = 0.0f;
    pulse->onPulse = [&](float s) { felt += s; };
    engine::Services::Install(std::move(pulse));
    engine::Services::Haptics().HeavyImpact();
    EXPECT_GT(felt, 0.0f);

    // An engine running frames delivers the ad provider's delayed events on its own.
    engine::Engine eng;
    engine::Services::Install(
        std::make_unique<BuiltInAdProvider>(BuiltInAdSettings{.loadDelaySeconds = 0.5f}));
    int available = 0;
    engine::IAds& ads = engine::Services::Ads();
    // A bool adds 1 for true and 0 for false, so only a change to available is counted.
    ads.events.rewardedVideoAvailabilityChanged.Subscribe([&](bool on) { available += on; });
    ads.Init("abc123def");
    ads.LoadRewardedVideo();
    engine::Time::SetTimeScale(0.0f);  // loading goes on while the game is paused
    // 20 frames of 0.05 s make 1 s, twice the load delay.
    eng.RunFrames(20, 0.05f);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(available, 1);
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    // Puts the defaults back for later tests, before the local that the handler refers to goes out
    // of scope.
    engine::Services::Reset();
}

TEST(Signal, HandlersMayUnsubscribeDuringARaise) {
    engine::Signal<int> s;
    std::vector<int> got;
    // Declared ahead so that the first handler can capture it; its value is filled in before the
    // first raise.
    engine::SubscriptionId second = 0;
    s.Subscribe([&](int v) {
        got.push_back(v);
        // On the second raise the id is already gone, and removing it again has to do no harm.
        s.Unsubscribe(second);  // the next one must not run any more
    });
    second = s.Subscribe([&](int v) { got.push_back(v * 10); });
    const auto third = s.Subscribe([&](int v) { got.push_back(v * 100); });
    s.Raise(1);
    s.Unsubscribe(third);
    s.Raise(2);
    // Raise(1) gives 1 and 100, the 10 being stopped by the removal; with the third handler gone
    // Raise(2) gives just 2.
    EXPECT_EQ(got, (std::vector<int>{1, 100, 2}));
    EXPECT_EQ(s.Count(), 1u);
}

}  // namespace
