/*
 * Checks the control style switched on by Feature_1, where one tap starts a run that needs no held
 * finger and an upward swipe makes the runner jump. Taps go through the fixture's Press and
 * Release and so reach GameplayInput, while swipes only change the global pointer and let frames
 * pass. The animator's current state shows whether a jump took place.
 */
#include <gtest/gtest.h>

#include "core/Constant.h"
#include "engine/render/Camera.h"
#include "runner/CameraFollow.h"
#include "runner/RunnerFixture.h"

using testing_support::RunnerRig;
using testing_support::RunnerTest;

namespace {

class JumpStyleTest : public RunnerTest {
  protected:
    void SetUp() override {
        RunnerTest::SetUp();
        // Has to come after the base SetUp, which clears the features, and before a test builds
        // its runner.
        VantorInit::_gameFeatures = GameFeatureType::Feature_1;
    }
    // A press at `from` and a release at `to`, one frame each.
    void Swipe(engine::Vec2 from, engine::Vec2 to) {
        engine::Input::SetPointer(from);
        engine::Input::Press();
        // The frame between press and release lets the runner see the finger down at the start
        // point before it lifts at the end point.
        Frames(1);
        engine::Input::SetPointer(to);
        engine::Input::Release();
        Frames(1);
    }
};

TEST_F(JumpStyleTest, TheFirstTapStartsARunThatGoesOnWithoutAFinger) {
    RunnerRig rig = BuildRunner();
    Frames(3);
    EXPECT_FALSE(rig.runner->IsGateOpen());
    Press(rig);
    Release(rig);
    Frames(30);
    EXPECT_TRUE(rig.runner->IsGateOpen());
    // 30 frames at one unit each, with about one frame of slack for the start.
    EXPECT_NEAR(rig.runner->distanceTravelled, 30.0f, 1.1f);
    EXPECT_EQ(rig.input->onTapDownEvent.Count(), 0u) << "it listens for the first tap only";
}

TEST_F(JumpStyleTest, AnUpwardSwipeJumpsExceptNearANoSwipePoint) {
    Constant::Set_Tutorial_JumpVariant(1);
    RunnerRig rig = BuildRunner();
    Press(rig);
    Release(rig);
    Frames(2);
    struct Case {
        engine::Vec2 to;
        bool jumps;
    };
    // From (300, 300): straight up, slanted within the cone, exactly on its edge (x = 0.5 of
    // the unit swipe), and down.
    const Case cases[] = {{{300, 500}, true},
                          {{350, 500}, true},
                          {{300.0f + 100.0f, 300.0f + 173.20508f}, false},
                          {{300, 100}, false}};
    for (const Case& c : cases) {
        // Puts the animator back to Run, so a jump left over from the previous case cannot pass
        // for a new one.
        rig.anim->Play("Run");
        Swipe({300, 300}, c.to);
        EXPECT_EQ(rig.anim->CurrentStateName() == "Run_Jump", c.jumps) << c.to.x << "," << c.to.y;
    }

    auto& point = engine::GameObject::Create("NoSwipe");
    point.transform().SetPosition({0, 0, rig.root->transform().position().z + 60.0f});
    // With the point 60 units ahead, a single frame is enough to move it from this list to
    // nextTrampolinePoint and block swipes.
    rig.runner->distancePoints = {&point};
    Frames(1);
    EXPECT_FALSE(rig.runner->IsSwipeAllowed());
    EXPECT_EQ(rig.runner->nextTrampolinePoint.get(), &point);
    EXPECT_TRUE(rig.runner->distancePoints.empty());
    rig.anim->Play("Run");
    // The same swipe as the first case above, which did jump, so only the point can make the
    // difference.
    Swipe({300, 300}, {300, 500});
    EXPECT_EQ(rig.anim->CurrentStateName(), "Run") << "no jump until a trampoline allows it";
}

TEST_F(JumpStyleTest, TheEndOfThePathStopsTheFollowHidesTheBodyAndMutesTheRun) {
    RunnerRig rig = BuildRunner({.pathLength = 20.0f});
    auto& rigObject = engine::GameObject::Create("CameraRig");
    auto& follow = rigObject.AddComponent<CameraFollow>();
    follow.FollowRunner(*rig.runner, {0, 11, -13});
    Press(rig);
    Release(rig);
    // The path of 20 units is used up after about 20 frames, so the second half of these run with
    // the end already reached.
    Frames(40);
    EXPECT_TRUE(rig.runner->endPath);
    EXPECT_FALSE(follow.enabled());
    EXPECT_FALSE(rig.body->gameObject().activeSelf());
    EXPECT_FALSE(PlayerMovemennt::GameRunning);
}

}  // namespace
