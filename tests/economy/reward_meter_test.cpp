// The level-complete screen's reward meter in the real game scene: the mirrored zone amounts,
// the pointer's live label, Collect paying and saving at the click with the level raised, the
// reload of the next level, the record lines; and the finishing-blow needle's zone choice.
#include <gmock/gmock.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "autoplay/Sight.h"
#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/GameTrace.h"
#include "core/IdleCurrencyExtension.h"
#include "core/SceneId.h"
#include "economy/CoinManager.h"
#include "economy/EndMeterReward.h"
#include "economy/MeterAngles.h"
#include "economy/MoveBonusMeter.h"
#include "economy/RewardManager.h"
#include "engine/input/Input.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "fight/RobotManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "support/EngineFixture.h"
#include "track/FallenOrganPercentage.h"

namespace {

using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;

class RewardMeterTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        engine::Services::Install(std::make_unique<engine::RecordingAnalytics>());
        content::RegisterGameContent();
        GameManager::currentLevel = 1;
        GameManager::isLevelComplete = false;
        GameManager::isTutorialEnd = false;
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        VantorInit::_gameFeatures = GameFeatureType::None;
        // The record in memory: a file in the shared temp folder failed these cases whenever
        // the disk filled up under a loaded machine.
        GameTrace::OpenInMemory();
    }
    void TearDown() override {
        GameTrace::Close();
        engine::Services::Reset();
        engine::PlayerPrefs::Install(nullptr);
        GameManager::currentLevel = 1;
        GameManager::isLevelComplete = false;
    }

    // A level whose run took `gates` plus gates, at its level-complete screen.
    RewardManager& Screen(int level, int gates, const char* earning = "0.1#3") {
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(level);
        engine::PlayerPrefs::SetString(Constant::MAIN_COINS, "0.1#4");
        engine::PlayerPrefs::SetString(Constant::ORGAN_COLLECTION_VALUE, earning);
        world().LoadScene(SceneId::Game);
        Frames(3);
        GameManager& gm = *GameManager::instance;
        gm.totalCollectedGates = gates;
        gm.CheckLevelComplete();
        Frames(1);
        auto* r = gm.levelCompleteScreen->GetComponent<RewardManager>();
        EXPECT_NE(r, nullptr);
        return *r;
    }
    std::vector<nlohmann::json> Lines(const std::string& event) const {
        std::vector<nlohmann::json> out;
        std::istringstream in(GameTrace::Recorded());
        for (std::string line; std::getline(in, line);) {
            auto j = nlohmann::json::parse(line);
            if (j["event"] == event) out.push_back(j);
        }
        return out;
    }
    static std::string Saved(const IdleCurrency& c) {
        return IdleCurrencyExtension::GetStringForSave(c);
    }
    // Puts the stopped pointer into zone `z`.
    static void PointAt(RewardManager& r, int z) {
        r.moveBonusMeter->StopSweep();
        const float x = r.RewardsPosList[static_cast<std::size_t>(z)]->anchoredPosition.x -
                        RewardManager::kMarkerOffset + 5.0f;
        engine::Vec3 p = r.selectReardObject->transform().localPosition();
        p.x = x;
        r.selectReardObject->transform().SetLocalPosition(p);
    }
};

TEST_F(RewardMeterTest, ZonesMirrorTheMultipliersAroundTheMiddle) {
    RewardManager& r = Screen(3, 0, "0.1#3");  // no plus gate: the base counts one
    r.multiplyers = {1.0f, 2.0f, 3.0f};
    r.SetRewards();
    EXPECT_EQ(Saved(r.base()), Saved(IdleCurrency(100)));
    std::vector<std::string> amounts;
    for (const IdleCurrency& c : r.doublesRewards1) amounts.push_back(Saved(c));
    EXPECT_THAT(amounts, testing::ElementsAre(Saved(IdleCurrency(100)), Saved(IdleCurrency(200)),
                                              Saved(IdleCurrency(300)), Saved(IdleCurrency(200)),
                                              Saved(IdleCurrency(100))));
    std::vector<std::string> labels;
    for (const auto& t : r.rewardsText) labels.push_back(t->text);
    EXPECT_THAT(labels, testing::ElementsAre("1x", "2x", "3x", "2x", "1x"));
    EXPECT_EQ(r.rewardText->text, "+100");
    // Factors with no exact float pay the amounts their labels show, not 120.000004768.
    r.multiplyers = {1.2f, 1.7f, 2.3f};
    r.SetRewards();
    amounts.clear();
    for (const IdleCurrency& c : r.doublesRewards1) amounts.push_back(Saved(c));
    EXPECT_THAT(amounts, testing::ElementsAre("0.12#3", "0.17#3", "0.23#3", "0.17#3", "0.12#3"));
}

TEST_F(RewardMeterTest, HugeEarningsShowInTheCurrencyForm) {
    RewardManager& r = Screen(3, 12, "0.5#40");
    EXPECT_EQ(r.rewardText->text, "+" + (IdleCurrency(0.5, 40) * 12).ToString());
    EXPECT_EQ(r.rewards[2], r.doublesRewards1[2].ToString());
}

TEST_F(RewardMeterTest, ThePointerSweepsAndItsLabelFollowsTheZone) {
    RewardManager& r = Screen(3, 10);
    ASSERT_TRUE(r.moveBonusMeter->startRot);
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        const int z = r.ZoneAt(r.PointerX());
        if (z < 0) continue;
        seen.insert(z);
        EXPECT_EQ(r.moveBonusMeter->variableRewardText->text,
                  "+" + r.doublesRewards1[static_cast<std::size_t>(z)].ToString());
    }
    EXPECT_EQ(seen.size(), 5u) << "one sweep crosses every zone";
}

TEST_F(RewardMeterTest, CollectPaysAndSavesAtTheClickRaisesTheLevelAndLoadsTheNext) {
    RewardManager& r = Screen(3, 10);
    PointAt(r, 2);
    const IdleCurrency amount = r.doublesRewards1[2];
    const IdleCurrency before = CoinManager::instance->mainCoins;
    std::vector<int> told;
    RewardManager::onLevelCollected = [&told](int level) { told.push_back(level); };
    r.CollectButtonClicked();
    RewardManager::onLevelCollected = nullptr;
    EXPECT_THAT(told, testing::ElementsAre(3));
    // Saved at once: a quit now keeps the reward with the new level.
    EXPECT_EQ(Constant::Get_MainCoins(), Saved(before + amount));
    EXPECT_EQ(Constant::Get_CurrentLevel(), 4);
    EXPECT_EQ(GameManager::currentLevel, 4);
    EXPECT_FALSE(r.Collect->interactable);
    EXPECT_EQ(r.PointerX(), r.RewardsPosList[2]->anchoredPosition.x);
    EXPECT_EQ(r.moveBonusMeter->variableRewardText->text, "+" + amount.ToString());
    const std::string shownBefore = CoinManager::instance->coins->text;
    Frames(31);
    EXPECT_EQ(CoinManager::instance->coins->text, (before + amount).ToString());
    EXPECT_NE(shownBefore, CoinManager::instance->coins->text) << "the display waits a second";

    const auto rewards = Lines("reward");
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]["zone"], 2);
    EXPECT_EQ(rewards[0]["amount"], Saved(amount));
    EXPECT_EQ(rewards[0]["balance"], Saved(before + amount));
    const auto ends = Lines("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0]["level"], 3);
    EXPECT_FALSE(ends[0]["won"].get<bool>());

    // By reference, not address: the next level's controller may take the freed one's memory.
    const engine::Ref<GameManager> old(GameManager::instance);
    Frames(20);
    ASSERT_NE(GameManager::instance, nullptr);
    EXPECT_FALSE(old) << "the old level is gone";
    EXPECT_NE(GameManager::instance->id(), old.id());
    EXPECT_EQ(GameManager::instance->currLvl->text, "4");
    // A second click does nothing more.
}

TEST_F(RewardMeterTest, APointerOutsideEveryZonePaysZoneZeroAndCollectPaysOnce) {
    RewardManager& r = Screen(3, 10);
    r.moveBonusMeter->StopSweep();
    engine::Vec3 p = r.selectReardObject->transform().localPosition();
    p.x = 5000.0f;
    r.selectReardObject->transform().SetLocalPosition(p);
    const IdleCurrency before = CoinManager::instance->mainCoins;
    r.CollectButtonClicked();
    r.CollectButtonClicked();
    EXPECT_EQ(r.selectedZone(), 0);
    EXPECT_EQ(Constant::Get_MainCoins(), Saved(before + r.doublesRewards1[0]));
    EXPECT_EQ(Constant::Get_CurrentLevel(), 4);
    EXPECT_EQ(Lines("reward").size(), 1u);
}

TEST_F(RewardMeterTest, AWonLevelEndsWonAndShowsTheBeatenRobot) {
    Constant::Set_CurrentPlayerId(0);
    Constant::Set_FirstTime(0);
    Constant::Set_CurrentLevel(5);
    world().LoadScene(SceneId::Game);
    Frames(3);
    GameManager& gm = *GameManager::instance;
    // The fight's win saves the next robot before the screen shows.
    Constant::Set_CurrentPlayerId(1);
    GameManager::isLevelComplete = true;
    gm.CheckLevelComplete();
    Frames(1);
    RewardManager& r = *gm.levelCompleteScreen->GetComponent<RewardManager>();
    EXPECT_TRUE(r.defeated->activeSelf());
    EXPECT_EQ(r.enemyNameText->text, gm.RM->enemyData.enemyInfos[0].enemyName);
    r.CollectButtonClicked();
    const auto ends = Lines("level_end");
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_TRUE(ends[0]["won"].get<bool>());
}

TEST_F(RewardMeterTest, TheFinishingNeedlePicksTheNearestZoneAcrossTheWrap) {
    engine::GameObject& dial = engine::GameObject::Create("Dial");
    auto& meter = dial.AddComponent<EndMeterReward>();
    for (float angle : {-60.0f, -20.0f, 20.0f, 60.0f}) {
        engine::GameObject& z = engine::GameObject::Create("Zone", &dial.transform());
        z.transform().SetLocalEulerAngles({0, 0, angle});
        meter.objectsArray.emplace_back(&z.AddComponent<FallenOrganPercentage>());
    }
    // A needle at -15 degrees reads back as 345.
    EXPECT_EQ(meter.NearestZone(345.0f), 1);
    EXPECT_EQ(meter.NearestZone(-15.0f), 1);
    EXPECT_EQ(meter.NearestZone(300.0f), 0);
    EXPECT_EQ(meter.NearestZone(25.0f), 2);
    EXPECT_FLOAT_EQ(MeterAngles::DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(MeterAngles::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(MeterAngles::PingPong(0.5), 0.5f);
    EXPECT_FLOAT_EQ(MeterAngles::PingPong(1.5), 0.5f);
}

}  // namespace

namespace {

// The move-progress card as the screen opens at `level` with `steps` as the move table.
struct ProgressCase {
    const char* name;
    int level;
    std::vector<MoveProgressStep> steps;
    bool shown;            // the card stays on the screen
    float barAtOpen;       // the bar as the screen opens
    float barAfter;        // the bar once its animation is over
    bool unlockPresented;  // the new-move presentation comes up
};

}  // namespace

TEST_F(RewardMeterTest, TheMoveProgressShowsTheNextMoveOrTheOneUnlockingNow) {
    const std::vector<ProgressCase> cases = {
        {"no table", 3, {}, false, 0.0f, 0.0f, false},
        // Nothing unlocked: toward the first locked move, 100 / 4 per level from level 2.
        {"first locked", 3, {{5, 4, 2, false}, {9, 4, 6, false}}, true, 25.0f, 50.0f, false},
        // The last unlocked move unlocks at this level: its bar jumps to 80 once the card is in.
        {"unlocking now", 5, {{5, 4, 2, true}, {9, 4, 6, false}}, true, 75.0f, 100.0f, true},
        // Past the last unlocked one: toward the next locked move.
        {"next locked", 7, {{5, 4, 2, true}, {9, 4, 6, false}}, true, 25.0f, 50.0f, false},
        {"all unlocked", 12, {{5, 4, 2, true}, {9, 4, 6, true}}, false, 0.0f, 0.0f, false},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(c.level);
        world().LoadScene(SceneId::Game);
        Frames(3);
        GameManager& gm = *GameManager::instance;
        auto* r = gm.levelCompleteScreen->GetComponent<RewardManager>();
        ASSERT_NE(r, nullptr);
        r->moveSteps = [steps = c.steps] { return steps; };
        ASSERT_TRUE(r->gesturePanel && r->sliderForGesture && r->gestureImage);
        gm.CheckLevelComplete();
        Frames(1);
        EXPECT_EQ(r->gesturePanel->activeInHierarchy(), c.shown);
        if (!c.shown) continue;
        EXPECT_FLOAT_EQ(r->sliderForGesture->value(), c.barAtOpen);
        // The card slides in over 1 s, then the bar runs toward its target.
        Frames(110);
        EXPECT_FLOAT_EQ(r->gesturePanel->transform().localPosition().x, 0.0f);
        EXPECT_NEAR(r->sliderForGesture->value(), c.barAfter, 0.5f);
        if (r->gestureUnlockStickman) {
            EXPECT_EQ(r->gestureUnlockStickman->activeInHierarchy(), c.unlockPresented);
        }
        EXPECT_EQ(r->mainGestureUnlockPanel && r->mainGestureUnlockPanel->activeInHierarchy(),
                  c.unlockPresented);
    }
}

TEST_F(RewardMeterTest, TheMoveProgressReadsTheGamesMoveTableAndTheSavedFlags) {
    // Level 2, no move of the table unlocked: toward the punch (levels 1 to 3, 100 / 3 a level).
    Constant::Set_FirstTime(0);
    Constant::Set_CurrentLevel(2);
    world().LoadScene(SceneId::Game);
    Frames(3);
    GameManager& gm = *GameManager::instance;
    auto* r = gm.levelCompleteScreen->GetComponent<RewardManager>();
    ASSERT_NE(r, nullptr);
    const auto steps = r->moveSteps();
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps[0].levelNum, 3);
    EXPECT_FALSE(steps[0].unlocked);
    gm.CheckLevelComplete();
    Frames(1);
    ASSERT_TRUE(r->gesturePanel->activeInHierarchy());
    EXPECT_FLOAT_EQ(r->sliderForGesture->value(), 33.0f);
}

TEST_F(RewardMeterTest, TheNewMovePopUpClosesOnItsOkAndTheRewardCanBeCollected) {
    // A player who waits on the screen sees the move unlock; the pop-up covers Collect.
    Constant::Set_FirstTime(0);
    Constant::Set_CurrentLevel(5);
    world().LoadScene(SceneId::Game);
    Frames(3);
    GameManager& gm = *GameManager::instance;
    auto* r = gm.levelCompleteScreen->GetComponent<RewardManager>();
    ASSERT_NE(r, nullptr);
    r->moveSteps = [] { return std::vector<MoveProgressStep>{{5, 4, 2, true}}; };
    gm.CheckLevelComplete();
    Frames(110);
    ASSERT_TRUE(r->gestureUnlockStickman->activeInHierarchy());
    const auto collect = autoplay::sight::ShownRect("CollectButton");
    const auto okay = autoplay::sight::ShownRect("GestureUnlockOkButton");
    ASSERT_TRUE(collect && okay);
    EXPECT_FALSE(autoplay::sight::PressReaches(collect->center(), r->Collect->gameObject()));

    const auto click = [this](engine::Vec2 at) {
        engine::Input::SetPointer(at);
        engine::Input::Press();
        Frames(1);
        engine::Input::Release();
        Frames(1);
    };
    click(okay->center());
    EXPECT_FALSE(r->gestureUnlockStickman->activeInHierarchy());
    EXPECT_FALSE(r->mainGestureUnlockPanel->activeInHierarchy());
    Frames(31);  // the reward panel slides in
    ASSERT_TRUE(autoplay::sight::PressReaches(collect->center(), r->Collect->gameObject()));
    click(collect->center());
    EXPECT_EQ(Constant::Get_CurrentLevel(), 6);
    EXPECT_EQ(Lines("reward").size(), 1u);
}
