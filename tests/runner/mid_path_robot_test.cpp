// Mid-track robots in the real game scene on robot 3 (three small robots stand on the track):
// the contact and the pull, the close-up camera and its return, the branches with and without
// a skill, the panel's fallbacks, and the run resuming under the finger.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/IdleCurrencyExtension.h"
#include "core/LevelStartData.h"
#include "core/SceneId.h"
#include "economy/CoinManager.h"
#include "economy/MetterReward.h"
#include "economy/ParticleCollectionEffect.h"
#include "engine/animation/Animator.h"
#include "engine/animation/BezierPath.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/services/Analytics.h"
#include "engine/services/Services.h"
#include "engine/ui/Ui.h"
#include "fight/SkillArrangement.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/UIManager.h"
#include "runner/GameplayInput.h"
#include "runner/MidPathRobotButtonManager.h"
#include "runner/MidPathRobotPanel.h"
#include "runner/PlayerMovemennt.h"
#include "runner/SmallRobotManager.h"
#include "support/EngineFixture.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/TemporaryBones.h"

namespace {

class MidPathRobotTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        engine::Services::Install(std::make_unique<engine::RecordingAnalytics>());
        content::RegisterGameContent();
        GameManager::currentLevel = 1;
        GameManager::isLevelComplete = false;
        GameManager::isTutorialEnd = false;
        LevelStartData::levelStartData = {};
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        VantorInit::_gameFeatures = GameFeatureType::None;
    }
    void TearDown() override {
        engine::Services::Reset();
        engine::PlayerPrefs::Install(nullptr);
        GameManager::currentLevel = 1;
    }

    // Level 7 on robot 3, a few frames in; parts up to 20 unlocked.
    GameManager& Level() {
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(7);
        Constant::Set_CurrentPlayerId(3);
        Constant::Set_UpgradeOrgan(20);
        world().LoadScene(SceneId::Game);
        Frames(3);
        GameManager* gm = GameManager::instance;
        EXPECT_NE(gm, nullptr);
        return *gm;
    }
    PlayerMovemennt& Runner(GameManager& gm) { return *gm.player; }

    void Press(GameManager& gm) {
        engine::Input::SetPointer({360, 400});
        engine::Input::Press();
        engine::ui::PointerEventData e{{360, 400}, {360, 400}};
        gm.player->gameplayInput->OnPointerDown(e);
    }
    void Release(GameManager& gm) {
        engine::Input::Release();
        engine::ui::PointerEventData e{{360, 400}, {360, 400}};
        gm.player->gameplayInput->OnPointerUp(e);
    }

    // The robots in track order.
    std::vector<SmallRobotManager*> Robots(GameManager& gm) {
        std::vector<SmallRobotManager*> out = world().FindObjectsOfType<SmallRobotManager>();
        std::sort(out.begin(), out.end(),
                  [&](auto* a, auto* b) { return DistanceOf(gm, *a) < DistanceOf(gm, *b); });
        return out;
    }
    static float DistanceOf(GameManager& gm, SmallRobotManager& robot) {
        const engine::BezierPath& path = *gm.player->path;
        const engine::Vec3 at = robot.transform().position();
        float best = 0.0f, bestD = std::numeric_limits<float>::max();
        for (float d = 0.0f; d < path.length(); d += 0.25f) {
            const float dd = glm::distance(path.GetPointAtDistance(d), at);
            if (dd < bestD) bestD = dd, best = d;
        }
        return best;
    }

    // Puts the runner a few units before the robot, holds the finger down and runs until the
    // robot engages it (at most two seconds).
    void RunInto(GameManager& gm, SmallRobotManager& robot) {
        Runner(gm).distanceTravelled = DistanceOf(gm, robot) - 6.0f;
        Press(gm);
        for (int i = 0; i < 60 && !robot.done; ++i) Frames(1);
        ASSERT_TRUE(robot.done);
    }

    // A skill use collected in the run, as a skill gate gives it.
    static void GiveSkill(GameManager& gm, int id, int uses = 1) {
        for (int i = 0; i < uses; ++i) {
            SkillManager::instance->SetSkillData(id);
            gm.totalCounter += 1;
        }
    }

    // Waits (at most 2 s) until the needle is, or is not, in the miss wedge.
    void WaitForNeedle(MetterReward& m, bool inside) {
        for (int i = 0; i < 60 && m.NeedleInMissZone() != inside; ++i) Frames(1);
        ASSERT_EQ(m.NeedleInMissZone(), inside);
    }

    engine::GameObject* Clone() { return world().Find(SmallRobotManager::kCloneCameraName); }
};

TEST_F(MidPathRobotTest, EveryRobotCarriesItsCloseUpPointAndTarget) {
    GameManager& gm = Level();
    const auto robots = Robots(gm);
    ASSERT_EQ(robots.size(), 3u);
    for (SmallRobotManager* r : robots) {
        ASSERT_TRUE(r->cameraPoint);
        EXPECT_EQ(r->cameraPoint->name, SmallRobotManager::kCameraPointName);
        EXPECT_EQ(r->cameraPoint->transform().parent(), &r->transform());
        EXPECT_TRUE(r->parentObj && r->target);
        EXPECT_FALSE(r->done);
        EXPECT_GE(r->RobotEnemyId(), 0);
    }
    // The most recently beaten robot stands first.
    EXPECT_EQ(robots[0]->RobotEnemyId(), 2);
}

TEST_F(MidPathRobotTest, WithoutSkillsTheRobotTakesTheLastPartWonAndTheRunResumes) {
    GameManager& gm = Level();
    CharacterView& body = *gm.characterView;
    body.ShowPart(21, "gate");
    body.ShowPart(22, "gate");
    PlayerMovemennt& runner = Runner(gm);
    SmallRobotManager& robot = *Robots(gm)[0];
    const engine::Ref<engine::GameObject> model = robot.parentObj;
    engine::Camera& mainCam = *runner.mainCamera;

    RunInto(gm, robot);
    const float atContact = runner.distanceTravelled;
    EXPECT_GT(robot.pullDistance(), 0.0f);
    EXPECT_LT(robot.pullDistance(), 3.0f);
    EXPECT_FALSE(runner.isGameRunning);
    EXPECT_EQ(runner.currentActiveSmallRobot.get(), &robot);
    ASSERT_NE(Clone(), nullptr);
    EXPECT_FALSE(mainCam.enabled());

    Frames(12);  // mid-pull: the run stands still though the finger is down
    EXPECT_EQ(runner.distanceTravelled, atContact);
    Frames(10);  // the robot has struck
    EXPECT_EQ(body.ShownPartNumbers().back(), 21);
    TemporaryBones& twin = body.GetTempBone(22);
    // The lost part's twin falls away rather than sitting over the hidden part.
    EXPECT_TRUE(twin.gameObject().activeSelf());
    const engine::Vec3 partAt = body.GetBone(22).transform().position();
    Frames(20);
    EXPECT_GT(glm::distance(twin.transform().position(), partAt), 0.5f);
    EXPECT_FALSE(model);  // removed

    Frames(20);  // the camera is back
    EXPECT_TRUE(runner.isGameRunning);
    EXPECT_FALSE(runner.currentActiveSmallRobot);
    EXPECT_TRUE(mainCam.enabled());
    EXPECT_EQ(Clone(), nullptr);
    EXPECT_TRUE(runner.anim->GetBool("StartAgain"));

    // The finger decides: held, the run goes on from where the pull left it.
    Frames(1);
    EXPECT_GT(runner.distanceTravelled, atContact);
    EXPECT_TRUE(runner.IsGateOpen());
    Release(gm);
    EXPECT_FALSE(runner.IsGateOpen());
    const float released = runner.distanceTravelled;
    Frames(10);
    EXPECT_EQ(runner.distanceTravelled, released);

    // Touching the same robot again does nothing.
    robot.OnTriggerEnter(*runner.BodyCollider());
    EXPECT_FALSE(runner.currentActiveSmallRobot);
    EXPECT_TRUE(runner.isGameRunning);
}

TEST_F(MidPathRobotTest, ARunnerWithNothingWonLosesNothing) {
    GameManager& gm = Level();
    CharacterView& body = *gm.characterView;
    const std::vector<int> before = body.ShownPartNumbers();
    SmallRobotManager& robot = *Robots(gm)[0];
    const engine::Ref<engine::GameObject> model = robot.parentObj;
    RunInto(gm, robot);
    Frames(60);
    EXPECT_EQ(body.ShownPartNumbers(), before);
    EXPECT_FALSE(model);
    EXPECT_TRUE(Runner(gm).isGameRunning);
}

TEST_F(MidPathRobotTest, ASecondContactDuringAnEncounterIsIgnored) {
    GameManager& gm = Level();
    PlayerMovemennt& runner = Runner(gm);
    const auto robots = Robots(gm);
    RunInto(gm, *robots[0]);
    robots[1]->OnTriggerEnter(*runner.BodyCollider());
    EXPECT_FALSE(robots[1]->done);
    EXPECT_EQ(runner.currentActiveSmallRobot.get(), robots[0]);
    Frames(60);
    EXPECT_TRUE(runner.isGameRunning);
    // Still waiting for its own encounter.
    RunInto(gm, *robots[1]);
    EXPECT_EQ(runner.currentActiveSmallRobot.get(), robots[1]);
}

// The skill branch, tapped with the needle out of the wedge (hit) or in it (miss).
class MidPathSkillTest : public MidPathRobotTest, public ::testing::WithParamInterface<bool> {};

TEST_P(MidPathSkillTest, ATapSpendsOneUseAndHitsOrMissesByTheNeedle) {
    const bool hit = GetParam();
    GameManager& gm = Level();
    CharacterView& body = *gm.characterView;
    body.ShowPart(21, "gate");
    PlayerMovemennt& runner = Runner(gm);
    SmallRobotManager& robot = *Robots(gm)[0];
    const engine::Ref<engine::GameObject> model = robot.parentObj;
    GiveSkill(gm, 1);
    const MyCurrency::IdleCurrency coinsBefore = CoinManager::instance->mainCoins;

    RunInto(gm, robot);
    Frames(40);  // pull, then the icon drops onto the panel
    MidPathRobotPanel* panel = MidPathRobotPanel::Find();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->gameObject().activeInHierarchy());
    MidPathRobotButtonManager* button = panel->shownButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button, panel->sd[0].get());
    EXPECT_EQ(button->skillId, 1);
    EXPECT_EQ(button->counterOfSkill, 1);
    EXPECT_EQ(gm.midPathRobot.get(), &robot.gameObject());
    // The strip's icon of a skill with one use left goes as soon as the button shows.
    SkillArrangement* icon = SkillManager::instance->IconOf(1);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->gameObject().activeSelf());

    // The hit's coins fly from the runner to the coin counter.
    ParticleCollectionEffect* burst = UIManager::Instance->mainCashCollectionEffect.get();
    ASSERT_NE(burst, nullptr);
    int arrived = 0;
    burst->onIconArrived.AddListener([&arrived] { ++arrived; });

    WaitForNeedle(*button->metterReward, !hit);
    button->skillButton->Click();
    EXPECT_EQ(gm.totalCounter, 0);
    EXPECT_EQ(SkillManager::instance->UsesOf(1), 0);
    EXPECT_FALSE(panel->gameObject().activeSelf());
    button->skillButton->Click();  // a second tap spends nothing
    EXPECT_EQ(gm.totalCounter, 0);

    const auto expectedCoins =
        hit ? coinsBefore + MyCurrency::IdleCurrency(gm.midPathRobotHitValue) : coinsBefore;
    EXPECT_TRUE(CoinManager::instance->mainCoins == expectedCoins)
        << CoinManager::instance->mainCoins.ToString();
    if (hit) {
        EXPECT_EQ(Constant::Get_MainCoins(),
                  MyCurrency::IdleCurrencyExtension::GetStringForSave(expectedCoins));
    }
    Frames(12);  // past the burst's delay
    EXPECT_EQ(burst->iconsInFlight() > 0, hit);
    if (hit) {
        // It leaves from where the runner stands in the close-up, on the canvas.
        const engine::Vec2 from = burst->fromPosition->anchoredPosition;
        const engine::Vec2 canvas = burst->canvas->rectTransform().size();
        EXPECT_LE(std::abs(from.x), canvas.x * 0.5f) << from.x;
        EXPECT_LE(std::abs(from.y), canvas.y * 0.5f) << from.y;
    }
    Frames(8);
    if (hit) {
        ASSERT_TRUE(model);  // left fallen on the track
        EXPECT_EQ(model->GetComponentInChildren<engine::Animator>(true)->CurrentStateName(),
                  "TR_IP_fallbackwards");
        EXPECT_EQ(body.ShownPartNumbers().back(), 21);
    } else {
        EXPECT_EQ(body.ShownPartNumbers().back(), 20);
    }
    Frames(40);  // a second after the tap the camera flies back
    EXPECT_EQ(static_cast<bool>(model), hit);
    EXPECT_TRUE(runner.isGameRunning);
    EXPECT_FALSE(runner.currentActiveSmallRobot);
    EXPECT_EQ(Clone(), nullptr);
    EXPECT_TRUE(runner.mainCamera->enabled());
    Release(gm);  // the runner stays, short of the next gate row and its own coins
    Frames(60);
    EXPECT_EQ(arrived, hit ? 3 : 0);
    EXPECT_EQ(burst->iconsInFlight(), 0);
}

INSTANTIATE_TEST_SUITE_P(HitAndMiss, MidPathSkillTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) {
                             return p.param ? "Hit" : "Miss";
                         });

TEST_F(MidPathRobotTest, UsesCountedWithoutASkillToOfferMeanTheRobotStrikes) {
    GameManager& gm = Level();
    CharacterView& body = *gm.characterView;
    body.ShowPart(21, "gate");
    gm.totalCounter = 1;  // counted, but no skill recorded in the run
    SmallRobotManager& robot = *Robots(gm)[0];
    RunInto(gm, robot);
    Frames(25);
    EXPECT_FALSE(MidPathRobotPanel::Find()->gameObject().activeSelf());
    EXPECT_EQ(body.ShownPartNumbers().back(), 20);
    Frames(40);
    EXPECT_TRUE(Runner(gm).isGameRunning);
}

TEST_F(MidPathRobotTest, MoreSkillsThanButtonsOfferTheFirstWithAUseLeft) {
    GameManager& gm = Level();
    for (int id : {2, 0, 1, 3}) GiveSkill(gm, id);
    SmallRobotManager& robot = *Robots(gm)[0];
    RunInto(gm, robot);
    Frames(40);
    MidPathRobotPanel* panel = MidPathRobotPanel::Find();
    ASSERT_TRUE(panel->gameObject().activeInHierarchy());
    ASSERT_EQ(panel->skillDic.size(), 4u);
    MidPathRobotButtonManager* shown = panel->shownButton();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->skillId, 2);  // first in collection order
    int visible = 0;
    for (const auto& b : panel->sd) visible += b->gameObject().activeSelf() ? 1 : 0;
    EXPECT_EQ(visible, 1);
    shown->skillButton->Click();
    EXPECT_EQ(gm.totalCounter, 3);
    EXPECT_EQ(SkillManager::instance->UsesOf(2), 0);
    EXPECT_EQ(SkillManager::instance->UsesOf(0), 1);
}

}  // namespace
