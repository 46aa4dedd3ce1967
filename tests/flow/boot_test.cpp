/*
 * Checks the start-up path from single pieces up to the whole loading scene. The plain tests call
 * the static helpers directly: variant number to fight type and feature flags, progress to percent
 * text, build text to version number. The BootScene tests then load the real scene and step it
 * frame by frame, watching which scene comes next, the saved "FirstTime" key and the analytics
 * events. The pieces share the VantorInit statics, so a variant is set before the scene loads and
 * the defaults are put back afterwards.
 */
#include <gmock/gmock.h>

#include "content/FlowScenes.h"
#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/SceneId.h"
#include "engine/prefs/Preferences.h"
#include "engine/resource/Resources.h"
#include "engine/services/Services.h"
#include "engine/ui/Graphic.h"
#include "flow/InitManager.h"
#include "flow/VantorInit.h"
#include "support/EngineFixture.h"

using ::testing::Contains;
using ::testing::Not;

namespace {

// One row: the variant number passed in, then the fight type, the state of Feature_1 and the log
// line expected after the call.
struct VariantCase {
    int id;
    VarientTypes type;
    bool jump;
    const char* log;
};

TEST(Variant, TableOfVariantNumbers) {
    // Only 1 and 2 pick the tap type. Unknown numbers, here 3 and -4, must end up as the control
    // variant just like 0.
    for (const VariantCase& c :
         {VariantCase{0, VarientTypes::TurnBasedFightWithSkillAndButtonsFight, false,
                      "Variant : Control_Variant"},
          VariantCase{1, VarientTypes::TapVariant, false, "Variant : Tap_Variant"},
          VariantCase{2, VarientTypes::TapVariant, true, "Variant : Tap_Variant + jump"},
          VariantCase{3, VarientTypes::TurnBasedFightWithSkillAndButtonsFight, false,
                      "Variant : Control_Variant"},
          VariantCase{-4, VarientTypes::TurnBasedFightWithSkillAndButtonsFight, false,
                      "Variant : Control_Variant"}}) {
        // Cleared for each row because the control variant does not touch the flags: row 3 comes
        // right after row 2 and would otherwise still see its Feature_1.
        VantorInit::_gameFeatures = GameFeatureType::None;
        engine::Log::Clear();
        VantorInit::ChooseVariant(c.id);
        EXPECT_EQ(VantorInit::variantType, c.type) << c.id;
        EXPECT_EQ(VantorInit::IsFeatureEnable(GameFeatureType::Feature_1), c.jump) << c.id;
        EXPECT_TRUE(engine::Log::Contains(c.log)) << c.id;
    }
    // The control variant leaves the flags as they were.
    VantorInit::ChooseVariant(2);
    VantorInit::ChooseVariant(0);
    EXPECT_TRUE(VantorInit::IsFeatureEnable(GameFeatureType::Feature_1));
    // These are statics that outlive the test, so the defaults go back for whichever test runs
    // next.
    VantorInit::_gameFeatures = GameFeatureType::None;
    VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
}

TEST(Variant, FeatureTestNeedsEveryBit) {
    VantorInit::_gameFeatures = GameFeatureType::Feature_1;
    // None has no bits to look for, so the test holds for any set of flags, even the empty one
    // checked at the end.
    EXPECT_TRUE(VantorInit::IsFeatureEnable(GameFeatureType::None));
    EXPECT_TRUE(VantorInit::IsFeatureEnable(GameFeatureType::Feature_1));
    // One of the two bits is set, which is not enough: asking for a combination means all of it.
    EXPECT_FALSE(
        VantorInit::IsFeatureEnable(GameFeatureType::Feature_1 | GameFeatureType::Feature_2));
    EXPECT_FALSE(VantorInit::IsFeatureEnable(GameFeatureType::Feature_4));
    VantorInit::_gameFeatures = GameFeatureType::None;
    EXPECT_TRUE(VantorInit::IsFeatureEnable(GameFeatureType::None));
}

TEST(LoadingBar, PercentRoundsHalfToEvenAndClamps) {
    struct Case {
        float progress;
        const char* text;
    };
    // Halves go to the even neighbour: 0.125 is 12.5 and gives 12, while 0.875 is 87.5 and gives
    // 88. Progress outside 0 to 1 is held at the ends, and NaN reads as 0%.
    for (const Case& c :
         {Case{0.0f, "0%"}, Case{0.125f, "12%"}, Case{0.135f, "14%"}, Case{0.4f, "40%"},
          Case{0.005f, "0%"}, Case{0.875f, "88%"}, Case{1.0f, "100%"}, Case{1.7f, "100%"},
          Case{-0.3f, "0%"}, Case{std::nanf(""), "0%"}}) {
        EXPECT_EQ(InitManager::PercentText(c.progress), c.text) << c.progress;
    }
}

TEST(VersionLabel, BuildNumberFieldOrMinusOne) {
    // The number is the field after the colon. Text without a colon has no such field and gives
    // "-1" plus an error in the log.
    engine::Resources::RegisterText("build_number", "build:57");
    EXPECT_EQ(GameVersionNumberUtility::buildNumber(), "57");
    engine::Resources::RegisterText("build_number", "57");
    // Emptied first, so that the error found below can only come from the next call.
    engine::Log::Clear();
    EXPECT_EQ(GameVersionNumberUtility::buildNumber(), "-1");
    EXPECT_TRUE(engine::Log::Contains("buildNumber => ", engine::LogLevel::Error));
    // Puts the game's own resources in place of the test texts. The digits-only pattern would
    // refuse "-1", so it also shows that the shipped text has its number field.
    content::RegisterResources();
    EXPECT_THAT(GameVersionNumberUtility::buildNumber(), ::testing::MatchesRegex("[0-9]+"));
}

// ---- whole loading scene ----------------------------------------------------------------------

class BootScene : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // An empty store in memory makes each test a first run, with no "FirstTime" key, and keeps
        // it away from real saved preferences.
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        auto rec = std::make_unique<engine::RecordingAnalytics>();
        // The pointer is taken before the move, which hands the recorder to Services. It may be
        // used only while that recorder stays installed.
        analytics = rec.get();
        engine::Services::Install(std::move(rec));
        content::RegisterGameContent();
    }
    void TearDown() override {
        engine::Services::Reset();
        VantorInit::variantID = 0;
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        VantorInit::_gameFeatures = GameFeatureType::None;
        VantorInit::loadingTimeCheck.reset();
    }
    // Runs frames until the active scene changes away from `from`; returns the frames used.
    int RunUntilSceneLeaves(int from, int limit) {
        for (int i = 1; i <= limit; ++i) {
            Frames(1);
            if (world().activeSceneIndex() != from) return i;
        }
        // Still in the old scene after the last allowed frame. Counting starts at 1, so callers
        // can tell success by a result above 0.
        return -1;
    }
    engine::RecordingAnalytics* analytics = nullptr;
};

TEST_F(BootScene, FreshControlVariantShowsIntroOnce) {
    VantorInit::variantID = 0;
    world().LoadScene(SceneId::Loading);
    std::vector<std::string> shown;
    // Found before the first frame runs, so the list below misses no text from the start of
    // loading.
    auto* text = world().Find("ProgressText")->GetComponent<engine::ui::Text>();
    for (int i = 0; i < 200 && world().activeSceneIndex() == SceneId::Loading; ++i) {
        Frames(1);
        // The scene is checked again after the frame because the label belongs to the loading
        // scene and must not be read once the switch has happened.
        if (world().activeSceneIndex() == SceneId::Loading) shown.push_back(text->text);
    }
    ASSERT_EQ(world().activeSceneIndex(), SceneId::Intro);
    // Still 1 during the intro. Building the first level is what turns it to 0, as the tap variant
    // test below shows.
    EXPECT_EQ(Constant::Get_FirstTime(), 1);
    EXPECT_EQ(analytics->Names(), (std::vector<std::string>{"Game_Open", "Intro_Start"}));
    // The bar showed 40 % at the end of the fake phase and 100 % before the switch, never more.
    EXPECT_THAT(shown, Contains("40%"));
    EXPECT_EQ(shown.back(), "100%");
    EXPECT_THAT(shown, Not(Contains("101%")));
    EXPECT_TRUE(VantorInit::loadingTimeCheck.has_value());
    // The ads object was switched on and survives the load.
    EXPECT_NE(world().Find("AdsManager"), nullptr);

    // The intro ends in the game scene after its cards and fade.
    EXPECT_GT(RunUntilSceneLeaves(SceneId::Intro, 30 * 30), 0);
    EXPECT_EQ(world().activeSceneIndex(), SceneId::Game);
    EXPECT_THAT(analytics->Names(), Contains("Intro_End"));

    // A second start goes straight to the game scene with no intro event.
    analytics->events.clear();
    world().LoadScene(SceneId::Loading);
    EXPECT_GT(RunUntilSceneLeaves(SceneId::Loading, 200), 0);
    EXPECT_EQ(world().activeSceneIndex(), SceneId::Game);
    EXPECT_EQ(analytics->Names(), std::vector<std::string>{"Game_Open"});
}

// "Wait one frame, three times" from Start: each wait ends in a later frame, so the choice
// (and its first-run write) comes three frames after the frame InitManager started in.
TEST_F(BootScene, ChoosesTheSceneThreeFramesAfterStarting) {
    VantorInit::variantID = 0;
    world().LoadScene(SceneId::Loading);
    Frames(1);  // InitManager starts
    Frames(2);
    // Three frames have run. InitManager starts in frame 1 and its waits end in frames 2, 3 and 4,
    // so the key must appear with the next frame and not before.
    EXPECT_FALSE(Constant::HasKey_FirstTime());
    Frames(1);
    EXPECT_TRUE(Constant::HasKey_FirstTime());
    EXPECT_EQ(analytics->Names(), (std::vector<std::string>{"Game_Open", "Intro_Start"}));
}

TEST_F(BootScene, FreshTapVariantSkipsIntro) {
    // Set before the load, since the loading scene applies the number itself; the Feature_1 check
    // at the end proves that it did.
    VantorInit::variantID = 2;
    world().LoadScene(SceneId::Loading);
    EXPECT_GT(RunUntilSceneLeaves(SceneId::Loading, 200), 0);
    EXPECT_EQ(world().activeSceneIndex(), SceneId::Game);
    // The loading scene wrote "FirstTime" = 1; the first level turned it to 0 as it was built.
    EXPECT_TRUE(Constant::HasKey_FirstTime());
    EXPECT_EQ(Constant::Get_FirstTime(), 0);
    EXPECT_EQ(analytics->Names(), std::vector<std::string>{"Game_Open"});
    EXPECT_TRUE(VantorInit::IsFeatureEnable(GameFeatureType::Feature_1));
}

TEST_F(BootScene, LoadingTextCyclesOnUnscaledTime) {
    auto& go = engine::GameObject::Create("t");
    auto& label = go.AddComponent<engine::ui::Text>();
    // Switched off while the component is added and filled in, so that it first becomes active
    // with its label, texts and delay already set.
    go.SetActive(false);
    auto& anim = go.AddComponent<SceneLoadingTextAnimation>();
    anim.text = label;
    anim.textList = {"a", "b", "c"};
    anim.delay = 0.5f;
    go.SetActive(true);
    engine::Time::SetTimeScale(0.0f);  // the cycle runs on unscaled time
    std::vector<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        Frames(1, 0.25f);
        seen.push_back(label.text);
    }
    // At 0.25 s a frame the 0.5 s delay lasts two frames: "b" fills frames 2 and 3, "c" frames 4
    // and 5, then the list wraps to "a". The opening "a" is seen in one frame only.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "b", "c", "c", "a", "a", "b"}));
    // The time scale is global, so a later test would run with time stopped if it stayed at 0.
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace
