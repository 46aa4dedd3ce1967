// A fixed-seed, fixed-step run from start-up to the game scene on a fresh install (variant 0):
// the loading scene, the intro skipped card by card with taps, the game scene. What the run must
// show is checked as named facts, so a failure says what broke; a replay of the same input must
// give the same world, object for object.
#include <gmock/gmock.h>

#include <map>
#include <string>
#include <vector>

#include "content/FlowScenes.h"
#include "content/GameContent.h"
#include "core/SceneId.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/prefs/Preferences.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Graphic.h"
#include "flow/AdsManager.h"
#include "flow/VantorInit.h"
#include "presentation/SoundManager.h"
#include "support/EngineFixture.h"
#include "support/WorldDescription.h"

namespace {

using ::testing::ElementsAre;

struct Replay {
    // The first frame (1-based) at which each thing was seen.
    std::map<std::string, int> firstSeen;
    std::vector<std::string> atIntro;  // frame 60
    std::vector<std::string> atEnd;    // frame 400
    std::vector<std::string> events;
    // Facts of the game scene at the end.
    int scene = -1;
    int adsManagers = 0;
    std::vector<std::string> bootObjectsLeft;
    std::string levelText;
    bool settingsShown = true;
    bool soundManager = false;
    bool adsManagerInstance = false;
    std::map<std::string, int> saved;
};

constexpr int kFrames = 400;
// A tap every 20 frames from frame 80 to 200; a tap counts only while a card is fully shown.
constexpr int kFirstTap = 80, kLastTap = 200, kTapEvery = 20;

Replay RunBoot() {
    engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
    auto analytics = std::make_unique<engine::RecordingAnalytics>();
    auto* events = analytics.get();
    engine::Services::Install(std::move(analytics));
    VantorInit::variantID = 0;
    Replay r;
    {
        engine::Engine eng({.seed = 7});
        engine::World& world = eng.world();
        content::RegisterGameContent();
        std::vector<engine::PointerEvent> taps;
        for (long f = kFirstTap; f <= kLastTap; f += kTapEvery) {
            taps.push_back({f, engine::PointerEvent::Action::Press, engine::Vec2(360, 640)});
            taps.push_back({f + 2, engine::PointerEvent::Action::Release, std::nullopt});
        }
        engine::HeadlessBackend backend(std::move(taps));
        backend.Init({});
        world.LoadScene(SceneId::Loading);
        auto seen = [&](const std::string& what, int frame) { r.firstSeen.emplace(what, frame); };
        for (int frame = 1; frame <= kFrames; ++frame) {
            engine::RunLoop(eng, backend, 1);
            seen("scene " + std::to_string(world.activeSceneIndex()), frame);
            if (auto* cards = world.FindObjectOfType<content::IntroCards>())
                seen("card " + std::to_string(cards->currentCard()), frame);
            for (const std::string& e : events->Names()) seen(e, frame);
            if (frame == 60) r.atIntro = testing_support::DescribeWorld(world);
        }
        r.atEnd = testing_support::DescribeWorld(world);
        r.events = events->Names();
        r.scene = world.activeSceneIndex();
        for (const engine::GameObject* go : world.AllObjects()) {
            if (go->name == "AdsManager") ++r.adsManagers;
            for (const char* boot :
                 {"VantorInit", "InitManager", "LoadingCanvas", "IntroCanvas", "FadeCanvas"}) {
                if (go->name == boot) r.bootObjectsLeft.push_back(boot);
            }
        }
        if (auto* level = world.Find("LevelNumber"))
            r.levelText = level->GetComponent<engine::ui::Text>()->text;
        r.settingsShown = world.Find("SettingsPanel") != nullptr;
        r.soundManager = SoundManager::instance != nullptr;
        r.adsManagerInstance = AdsManager::instance != nullptr;
        for (const char* key : {"FirstTime", "Sound", "Music", "Haptic"})
            r.saved[key] = engine::PlayerPrefs::GetInt(key, -1);
    }
    engine::Services::Reset();
    VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
    VantorInit::_gameFeatures = GameFeatureType::None;
    VantorInit::loadingTimeCheck.reset();
    return r;
}

const Replay& Boot() {
    static const Replay r = RunBoot();
    return r;
}

int FirstSeen(const std::string& what) {
    const auto it = Boot().firstSeen.find(what);
    return it == Boot().firstSeen.end() ? -1 : it->second;
}

TEST(BootReplay, LoadingPicksTheIntroAndHandsOverWhenTheBarIsFull) {
    EXPECT_EQ(FirstSeen("Game_Open"), 1) << "InitManager starts in the first frame";
    EXPECT_EQ(FirstSeen("Intro_Start"), 4) << "the scene is chosen three frames after Start";
    EXPECT_EQ(FirstSeen("scene 1"), 32) << "the bar's fake phase and creep to 100 % take 28 frames";
}

TEST(BootReplay, EachTapOnAShownCardMovesToTheNextOne) {
    // Card 0 fades in as the intro starts; the taps at 80, 120 and 160 fall on fully shown cards
    // (each next card appears after the 11-frame fade-out), those at 100, 140 and 180 on a card
    // still fading in, so they do nothing.
    EXPECT_EQ(FirstSeen("card 0"), 33);
    EXPECT_EQ(FirstSeen("card 1"), 91);
    EXPECT_EQ(FirstSeen("card 2"), 131);
    EXPECT_EQ(FirstSeen("card 3"), 171);
    EXPECT_EQ(FirstSeen("card 4"), -1) << "there are four cards";
    // The tap at 200 on the last card starts the closing fade; it lasts a second.
    EXPECT_EQ(FirstSeen("Intro_End"), 200);
    EXPECT_EQ(FirstSeen("scene 2"), 230);
}

TEST(BootReplay, TheGameSceneHoldsWhatItShouldAndNothingOfTheBoot) {
    const Replay& r = Boot();
    EXPECT_EQ(r.scene, SceneId::Game);
    EXPECT_THAT(r.events, ElementsAre("Game_Open", "Intro_Start", "Intro_End"));
    EXPECT_EQ(r.adsManagers, 1) << "the ads object survives every load, once";
    EXPECT_TRUE(r.adsManagerInstance);
    EXPECT_TRUE(r.bootObjectsLeft.empty())
        << "left over: " << ::testing::PrintToString(r.bootObjectsLeft);
    EXPECT_EQ(r.levelText, "1");
    EXPECT_FALSE(r.settingsShown) << "the settings panel starts closed";
    EXPECT_TRUE(r.soundManager);
    EXPECT_EQ(r.saved.at("FirstTime"), 0) << "the first level turns it from 1 to 0";
    for (const char* key : {"Sound", "Music", "Haptic"})
        EXPECT_EQ(r.saved.at(key), 1) << key << " is written as on at the first start";
}

TEST(BootReplay, SameInputSameWorld) {
    const Replay again = RunBoot();
    EXPECT_EQ(again.atIntro, Boot().atIntro);
    EXPECT_EQ(again.atEnd, Boot().atEnd);
    EXPECT_EQ(again.firstSeen, Boot().firstSeen);
}

}  // namespace
