// The end of a level in the real game scene: the runner reaches the end of the path, walks into
// the arena to the robot, and the fight takes over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Constant.h"
#include "core/SceneId.h"
#include "economy/LevelEndView.h"
#include "engine/animation/Animator.h"
#include "engine/animation/BezierPath.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "fight/MovesHandler.h"
#include "fight/RobotManager.h"
#include "fight/UnlockGestureData.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"
#include "support/GameLevel.h"
#include "track/EnvironmentData.h"

namespace {

using engine::GameObject;
using testing_support::GameLevel;

LevelEndView& View(GameLevel& level) {
    EnvironmentData* env = level.gm().env_Data.get();
    EXPECT_NE(env, nullptr);
    LevelEndView* view = env ? env->levelEndViewInstance.get() : nullptr;
    EXPECT_NE(view, nullptr);
    return *view;
}

// The three walk texts in the order they were logged.
std::vector<std::string> WalkLog() {
    std::vector<std::string> out;
    for (const engine::LogLine& line : engine::Log::Lines()) {
        for (std::string_view t :
             {LevelEndView::kAnimationStartEvent, LevelEndView::kReachedEnemyEvent,
              LevelEndView::kAnimationEndEvent})
            if (line.text == t) out.emplace_back(t);
    }
    return out;
}

TEST(LevelEndWalk, WalksToTheRobotInThreeEventsAndHandsOverToTheFight) {
    GameLevel level(7, [] { Constant::Set_FirstTime(0); });
    LevelEndView& view = View(level);
    engine::Log::Clear();
    RunToPathEnd(level);

    PlayerMovemennt& runner = *level.gm().player;
    // At the end of the path the runner stands on the arena's spot, and the walk has begun.
    ASSERT_EQ(view.player(), &runner.gameObject());
    EXPECT_EQ(runner.transform().parent(), view.playerPositionParent.get());
    EXPECT_TRUE(view.gameObjectsGetOnDuringAnimation->activeSelf());
    ASSERT_TRUE(view.endViewAnimator->enabled());
    EXPECT_EQ(view.endViewAnimator->controller(), view.click_endViewAnimator);
    EXPECT_TRUE(view.camera->gameObject().activeInHierarchy());

    // Half way: walking, the figure still running, the fight panel closed.
    level.Frames(30);
    EXPECT_TRUE(view.isWalkingRunning);
    EXPECT_EQ(WalkLog(), std::vector<std::string>{"OnEndPointAnimationStart"});
    engine::Transform* fightSkills = level.gm().robortFightPanel->transform().GetChild(0);
    EXPECT_FALSE(level.gm().robortFightPanel->activeSelf());

    level.Frames(90);
    EXPECT_FALSE(view.isWalkingRunning);
    EXPECT_EQ(WalkLog(),
              (std::vector<std::string>{"OnEndPointAnimationStart", "OnPlayerReachedToEnemy",
                                        "OnEndPointAnimationEnd"}));
    // The walk ended in front of the robot: the sequence is off, the player's animator stopped
    // running, and the runner's ready-for-the-fight hook opened the fight panel.
    EXPECT_FALSE(view.endViewAnimator->enabled());
    EXPECT_FALSE(runner.anim->GetBool("IsGameRunning"));
    EXPECT_TRUE(runner.anim->GetBool("IsRobot"));
    EXPECT_TRUE(level.gm().robortFightPanel->activeSelf());
    level.Frames(20);
    EXPECT_NEAR(fightSkills->localScale().x, 1.0f, 1e-4f);
    const engine::Vec3 robot = view.envEnemyParent->position();
    const engine::Vec3 me = runner.transform().position();
    const float gap = glm::length(engine::Vec3(robot.x - me.x, 0.0f, robot.z - me.z));
    EXPECT_GT(gap, 5.0f);
    EXPECT_LT(gap, 12.0f);

    // The fight start hook: one frame later the view holds the fight's robot.
    ASSERT_NE(RobotManager::instance, nullptr);
    ASSERT_NE(RobotManager::instance->enemy.get(), nullptr);
    view.enemy = {};
    view.StartFight();
    EXPECT_EQ(view.enemy.get(), nullptr);
    level.Frames(2);
    EXPECT_EQ(view.enemy.get(), RobotManager::instance->enemy.get());
}

// Completing the level the move table names unlocks its move; the next scene's moves panel
// shows it without a lock.
TEST(LevelEndMoves, CompletingTheTablesLevelUnlocksItsMoveForTheNextScene) {
    const auto prepare = [] {
        Constant::Set_FirstTime(0);
        Constant::Set_CurrentLevel(3);
    };
    int move = -1;
    {
        GameLevel level(11, prepare);
        RobotManager& rm = *RobotManager::instance;
        ASSERT_NE(rm.unlockGestureData, nullptr);
        const auto* unlock = rm.unlockGestureData->UnlockAtLevel(3);
        ASSERT_NE(unlock, nullptr);
        move = unlock->animationId;
        // A fresh install has only the two starting moves.
        EXPECT_EQ(Constant::Get_Gesture(0), 1);
        EXPECT_EQ(Constant::Get_Gesture(6), 1);
        EXPECT_EQ(Constant::Get_Gesture(move), 0);
        level.gm().CompleteLevel();
        EXPECT_EQ(Constant::Get_Gesture(move), 1);
        // The next scene, on the same saves.
        level.engine().world().LoadScene(SceneId::Game);
        level.Frames(3);
        GameObject& panel = *level.gm().movesPanel;
        panel.SetActive(true);
        auto* handler = panel.GetComponent<MovesHandler>();
        ASSERT_NE(handler, nullptr);
        int checked = 0;
        for (const Moves& m : handler->moves) {
            const bool unlocked = m.id == 0 || m.id == 6 || m.id == move;
            EXPECT_EQ(m.locks->activeSelf(), !unlocked) << m.id;
            EXPECT_EQ(m.arrow->activeSelf(), unlocked) << m.id;
            ++checked;
        }
        EXPECT_GE(checked, 3);
    }
}

// Jump style: the runner hands over with the camera flight instead of the walk; the weapon
// fight's end (out of bullets) strikes once and opens the level-complete screen.
TEST(LevelEndJumpStyle, TheCameraFliesToTheArenaThenTheOutOfBulletsEndOpensTheLevelComplete) {
    GameLevel level(
        9,
        [] {
            Constant::Set_FirstTime(0);
            Constant::Set_Tutorial_JumpVariant(1);
        },
        2);
    LevelEndView& view = View(level);
    EXPECT_EQ(view.SequenceForPlayStyle(), view.jump_endViewAnimator);
    level.Frames(30);
    engine::Input::SetPointer({360.0f, 900.0f});
    engine::Input::Press();
    level.Frames(1);
    engine::Input::Release();
    level.Frames(2);
    PlayerMovemennt& runner = *level.gm().player;
    runner.distanceTravelled = runner.path->length() - 3.0f;
    for (int i = 0; i < 120 && !runner.endPath; ++i) level.Frames(1);
    ASSERT_TRUE(runner.endPath);

    engine::Camera& gameplay = *runner.mainCamera;
    const engine::Vec3 target = view.camera->transform().position();
    const float before = glm::length(gameplay.transform().position() - target);
    level.Frames(30);
    const float during = glm::length(gameplay.transform().position() - target);
    EXPECT_LT(during, before * 0.9f) << "the gameplay camera flies towards the arena camera";
    EXPECT_FALSE(view.camera->gameObject().activeSelf());
    level.Frames(32);
    // After 2 s the aiming view takes over: the arena camera on, the aim canvas shown, the
    // gameplay camera off.
    EXPECT_TRUE(view.camera->gameObject().activeSelf());
    EXPECT_TRUE(level.gm().aimCanvas->activeSelf());
    EXPECT_FALSE(gameplay.gameObject().activeSelf());

    engine::Log::Clear();
    view.StopEverything();
    level.Frames(31);
    EXPECT_FALSE(level.gm().levelCompleteScreen->activeSelf());
    level.Frames(31);
    EXPECT_TRUE(level.gm().levelCompleteScreen->activeSelf());
    EXPECT_FALSE(level.gm().aimCanvas->activeSelf());
    EXPECT_TRUE(runner.mainCoins->activeSelf());
    EXPECT_TRUE(engine::Log::Contains("ShowInterstitialAd3", engine::LogLevel::Error));
}

}  // namespace
