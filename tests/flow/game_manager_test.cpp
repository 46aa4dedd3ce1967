// The level controller in the real game scene: the creation steps, the level-2 lock, the
// settings panel's input gate, the level-complete sequence and the mid-track robot's hit.
#include <gmock/gmock.h>

#include <algorithm>

#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/IdleCurrencyExtension.h"
#include "core/LevelStartData.h"
#include "core/SceneId.h"
#include "economy/CoinManager.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "fight/GameEvents.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "runner/GameplayInput.h"
#include "runner/PlayerMovemennt.h"
#include "support/EngineFixture.h"
#include "track/Bones.h"
#include "track/CharacterView.h"

namespace {

class GameManagerTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        auto recording = std::make_unique<engine::RecordingAnalytics>();
        analytics = recording.get();
        engine::Services::Install(std::move(recording));
        content::RegisterGameContent();
        // As the app starts: the statics at their defaults.
        GameManager::currentLevel = 1;
        GameManager::isLevelComplete = false;
        GameManager::isTutorialEnd = false;
        LevelStartData::levelStartData = {};
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        VantorInit::_gameFeatures = GameFeatureType::None;
        VantorInit::loadingTimeCheck.reset();
    }
    void TearDown() override {
        VantorInit::_gameFeatures = GameFeatureType::None;
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        engine::Services::Reset();
        engine::PlayerPrefs::Install(nullptr);
        GameManager::currentLevel = 1;
        GameManager::isTutorialEnd = false;
    }

    // A level of the game scene built on the saved state, a few frames in.
    GameManager& Level(int savedLevel, int firstTime = 0) {
        Constant::Set_FirstTime(firstTime);
        Constant::Set_CurrentLevel(savedLevel);
        world().LoadScene(SceneId::Game);
        Frames(3);
        GameManager* gm = GameManager::instance;
        EXPECT_NE(gm, nullptr);
        return *gm;
    }
    static bool Clickable(const engine::Ref<engine::GameObject>& go) {
        return go && go->GetComponent<engine::ui::Selectable>()->interactable;
    }
    static bool Shown(const engine::Ref<engine::GameObject>& go) {
        return go && go->activeInHierarchy();
    }
    GameplayInput& Surface(GameManager& gm) { return *gm.player->gameplayInput; }
    // The finger down on (and up from) the gameplay surface, as the UI delivers it.
    void Press(GameManager& gm) {
        engine::Input::SetPointer({360, 400});
        engine::Input::Press();
        engine::ui::PointerEventData e{{360, 400}, {360, 400}};
        Surface(gm).OnPointerDown(e);
    }
    void Release(GameManager& gm) {
        engine::Input::Release();
        engine::ui::PointerEventData e{{360, 400}, {360, 400}};
        Surface(gm).OnPointerUp(e);
    }
    int CountLog(const std::string& text) const {
        const auto lines = engine::Log::Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const auto& l) { return l.text == text; }));
    }

    engine::RecordingAnalytics* analytics = nullptr;
};

TEST_F(GameManagerTest, CreationWritesTheSavedDefaultsAndShowsTheUnlockedParts) {
    Constant::Set_UpgradeOrgan(10);
    GameManager& gm = Level(1);
    EXPECT_EQ(GameManager::instance, &gm);
    EXPECT_TRUE(Constant::HasKey_UnlockedWeaponId());
    EXPECT_EQ(Constant::Get_CurrentCollectedGoldenBones(), 0);
    EXPECT_EQ(gm.initiallyUnlockedBoneNumber, 4);
    ASSERT_TRUE(gm.gameEvents);
    std::vector<int> shown, rest;
    for (int i = 0; i <= 10; ++i) shown.push_back(i);
    for (int i = 11; i <= 80; ++i) rest.push_back(i);
    EXPECT_EQ(gm.characterView->ShownPartNumbers(), shown);
    std::vector<int> structure;
    for (const auto& b : gm.characterView->mainStructure) {
        structure.push_back(b->boneNumber);
        // Cleared by the build; the layout that follows marks the parts its gates offer.
        EXPECT_TRUE(b->plusMinusManager == EnumManager::PlusMinusManager::None ||
                    b->plusMinusManager == EnumManager::PlusMinusManager::Plus);
    }
    EXPECT_EQ(structure, rest);
    EXPECT_EQ(gm.collectedBulletText->text, "1");  // the counter starts at 1
    EXPECT_EQ(gm.currLvl->text, "1");
    EXPECT_EQ(gm.levelnumber->text, "1");
    EXPECT_TRUE(gm.coinManager->isActiveAndEnabled());
    // Not the first game: no fade, the start panel open at full size, the dimmer gone.
    EXPECT_EQ(gm.skillPanel->transform().localScale(), engine::Vec3(1.0f));
    EXPECT_FALSE(Shown(gm.blackPanel));
    EXPECT_FALSE(Shown(gm.player->tapAndHold));
}

TEST_F(GameManagerTest, FirstGameFadesInFromBlackWithoutTheShopLock) {
    GameManager& gm = Level(2, /*firstTime=*/1);
    EXPECT_EQ(Constant::Get_FirstTime(), 0);
    EXPECT_TRUE(Shown(gm.player->tapAndHold));  // SetTutorialData did not run
    EXPECT_TRUE(Shown(gm.gameplayInputSurface));
    EXPECT_TRUE(Shown(gm.blackPanel));
    ASSERT_TRUE(gm.img);
    EXPECT_GT(gm.img->color.a, 0.8f);
    Frames(40);
    EXPECT_FALSE(gm.img->gameObject().activeSelf());
}

TEST_F(GameManagerTest, LevelTwoLockReadsTheSavedLevel) {
    // The app starts with the level number at 1; the lock must still see saved level 2.
    GameManager& gm = Level(2);
    EXPECT_EQ(GameManager::currentLevel, 2);
    EXPECT_FALSE(Shown(gm.gameplayInputSurface));
    EXPECT_FALSE(Shown(gm.swipeToContinue));
    EXPECT_FALSE(Clickable(gm.EnemyButton));
    CoinManager& shop = *gm.coinManager;
    EXPECT_FALSE(Clickable(shop.earningButtons[0]));
    EXPECT_FALSE(Clickable(shop.skillButtons[0]));
    EXPECT_TRUE(Clickable(shop.organButton));  // only the human upgrade is left
}

TEST_F(GameManagerTest, NoLockFromLevelThreeOrAfterTheFirstHumanUpgrade) {
    for (int level : {1, 3}) {
        GameManager& gm = Level(level);
        EXPECT_TRUE(Shown(gm.gameplayInputSurface)) << level;
        EXPECT_TRUE(Clickable(gm.EnemyButton)) << level;
        EXPECT_TRUE(Clickable(gm.coinManager->earningButtons[0])) << level;
    }
    GameManager::isTutorialEnd = true;
    GameManager& gm = Level(2);
    EXPECT_TRUE(Shown(gm.gameplayInputSurface));
    EXPECT_TRUE(Clickable(gm.EnemyButton));
}

TEST_F(GameManagerTest, ClosingTheSettingsPanelRestoresTheGateThatWasInForce) {
    GameManager& gm = Level(3);
    PlayerMovemennt& runner = *gm.player;
    gm.DisableAll();
    Press(gm);
    Frames(1);
    EXPECT_TRUE(runner.IsGateOpen());
    gm.SettingButtonClicked();
    EXPECT_FALSE(runner.IsGateOpen());
    gm.CloseButtonOfSettingPanelClicked();
    // Hold-to-run again, not "always": open while the finger is down, shut once it lifts.
    EXPECT_TRUE(runner.IsGateOpen());
    Release(gm);
    Frames(1);
    EXPECT_FALSE(runner.IsGateOpen());
    const float distance = runner.distanceTravelled;
    Frames(10);
    EXPECT_EQ(runner.distanceTravelled, distance);
}

TEST_F(GameManagerTest, JumpStyleGetsItsOpenGateBackAfterTheSettings) {
    VantorInit::variantType = VarientTypes::TapVariant;
    VantorInit::_gameFeatures = GameFeatureType::Feature_1;
    GameManager& gm = Level(3);
    PlayerMovemennt& runner = *gm.player;
    EXPECT_FALSE(runner.IsGateOpen());  // never, until the first tap
    gm.DisableAll();
    Press(gm);
    Release(gm);
    Frames(1);
    EXPECT_TRUE(runner.IsGateOpen());
    gm.SettingButtonClicked();
    EXPECT_FALSE(runner.IsGateOpen());
    gm.CloseButtonOfSettingPanelClicked();
    EXPECT_TRUE(runner.IsGateOpen());
}

TEST_F(GameManagerTest, LevelCompleteRunsOnceAndNeedsAStartOfThisLevelForItsTime) {
    GameManager& gm = Level(2);
    // A start recorded on the level before: no time event for this level.
    LevelStartData::levelStartData = {1, 0.5f};
    gm.CompleteLevel();
    gm.CompleteLevel();
    EXPECT_FALSE(Shown(gm.levelCompleteScreen));
    Frames(50);  // 1.5 s later
    EXPECT_TRUE(Shown(gm.levelCompleteScreen));
    EXPECT_EQ(CountLog("ShowInterstitialAd2"), 1);
    EXPECT_FALSE(Shown(gm.robortFightPanel));
    EXPECT_TRUE(Shown(gm.player->mainCoins));
    auto names = analytics->Names();
    EXPECT_THAT(names, ::testing::Not(::testing::Contains(::testing::StartsWith("Level_time"))));

    // A start of this level: the event carries the rounded seconds since then.
    LevelStartData::levelStartData = {2, 0.5f};
    gm.CheckLevelComplete();
    ASSERT_FALSE(analytics->events.empty());
    const auto& last = analytics->events.back();
    EXPECT_EQ(last.name, "Level_time:lvl_2");
    ASSERT_TRUE(last.value.has_value());
    EXPECT_NEAR(*last.value, engine::Time::realtimeAsDouble() - 0.5, 0.51);
}

TEST_F(GameManagerTest, MissedRobotKnocksOffTheLastPartWonOnTheTrack) {
    GameManager& gm = Level(3);
    CharacterView& body = *gm.characterView;
    // Parts 0-4 are unlocked for good; two more were won at gates on the way.
    body.ShowPart(5, "gate");
    body.ShowPart(6, "gate");
    auto& robot = engine::GameObject::Create("SmallRobot");
    const engine::Ref<engine::GameObject> ref(robot);
    gm.MidPathRobotMiss(robot);
    EXPECT_EQ(body.ShownPartNumbers(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(gm.player->transform().localPosition().y, gm.runnerHeightAfterRobotMiss);
    Frames(30);
    EXPECT_TRUE(ref);
    Frames(15);  // gone 1.3 s after the hit
    EXPECT_FALSE(ref);

    // Nothing won left to lose: the unlocked parts stay, the robot still goes.
    body.HidePart(5, "test");
    auto& second = engine::GameObject::Create("SmallRobot");
    const engine::Ref<engine::GameObject> ref2(second);
    gm.MidPathRobotMiss(second);
    EXPECT_EQ(body.ShownPartNumbers(), (std::vector<int>{0, 1, 2, 3, 4}));
    Frames(45);
    EXPECT_FALSE(ref2);
}

TEST_F(GameManagerTest, FirstTouchClosesTheStartScreen) {
    GameManager& gm = Level(3);
    EXPECT_FALSE(Surface(gm).isInputEnable);
    gm.DisableAll();
    EXPECT_TRUE(Surface(gm).isInputEnable);
    EXPECT_FALSE(Shown(gm.swipeToContinue));
    EXPECT_FALSE(Shown(gm.EnemyButton));
    EXPECT_TRUE(Shown(gm.gameplayInputSurface));
}

TEST_F(GameManagerTest, DebugGiftAddsAndSavesTheConfiguredCoins) {
    GameManager& gm = Level(3);
    const auto before = gm.coinManager->mainCoins;
    gm.AddMoney();
    EXPECT_EQ(Constant::Get_MainCoins(),
              MyCurrency::IdleCurrencyExtension::GetStringForSave(before + gm.additionalValue));
    EXPECT_EQ(gm.coinManager->coins->text, gm.coinManager->mainCoins.ToString());
    EXPECT_FALSE(before.Equals(gm.coinManager->mainCoins));
    gm.ReachEnd();
    EXPECT_FLOAT_EQ(gm.player->distanceTravelled, gm.player->PathLength() - 200.0f);
}

}  // namespace
