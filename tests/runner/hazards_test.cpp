/*
 * Checks what the track does to the runner: trampolines that take over its movement, obstacles
 * that swap models and throw parts, random side placement and a patrolling spider. The trampoline
 * tests run the full rig until its gate closes, which marks the take-off, and then count frames
 * through a flight of about one second. The obstacle tests need no runner and call DoImpact, Place
 * or OnCollider directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/base/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "runner/ObstaclePositionRandomLeftRight.h"
#include "runner/ObstacleViewData.h"
#include "runner/ObstacleViews.h"
#include "runner/RunnerFixture.h"
#include "runner/TrampolineManager.h"

using testing_support::RunnerRig;
using testing_support::RunnerTest;

namespace {

class HazardsTest : public RunnerTest {
  protected:
    // A take-off pad across the track at z = 60 and its landing pad at z = 100.
    TrampolineManager& Trampoline(engine::Vec3 landing = {3, 0, 100}) {
        auto& pad = engine::GameObject::Create("Trampoline");
        pad.transform().SetPosition({0, 0, 60});
        // The trigger covers z = 58 to 62 and x = -8 to 8. The runner's box reaches half a unit
        // ahead of its root, so first contact comes near z = 57.5.
        pad.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDef{.center = {0, 1.5f, 0}, .size = {16, 3, 4}, .isTrigger = true});
        auto& target = engine::GameObject::Create("TrampolineTarget");
        target.transform().SetPosition(landing);
        auto& t = pad.AddComponent<TrampolineManager>();
        t.targetTrampoline = &target;
        return t;
    }
    // Frames until the runner's gate closes (the take-off), at most `limit`.
    int RunUntilTakeOff(RunnerRig& rig, int limit = 200) {
        // Returns the index of the frame in which the gate closed, or -1 if it stayed open
        // throughout. The gate must be open when this is called, so press first, or the first
        // frame already counts as a take-off.
        for (int i = 0; i < limit; ++i) {
            Frames(1);
            if (!rig.runner->IsGateOpen()) return i;
        }
        return -1;
    }
};

TEST_F(HazardsTest, TheTrampolineThrowsTheRunnerUpAndOnAndAddsTheSpan) {
    RunnerRig rig = BuildRunner();
    TrampolineManager& pad = Trampoline();
    Press(rig);
    ASSERT_GE(RunUntilTakeOff(rig), 0);
    EXPECT_FALSE(rig.bodyCollider->enabled()) << "the touching collider is off in the air";
    EXPECT_TRUE(rig.extraCollider->enabled());
    EXPECT_EQ(rig.anim->CurrentStateName(), "Jump");
    // The travelled distance is frozen for the whole flight, so this value serves as the reference
    // until the landing.
    const float before = rig.runner->distanceTravelled;
    const engine::Vec3 start = pad.startPos;
    // The tolerance allows for the whole unit the runner moves per frame, which makes the contact
    // frame overshoot the exact edge.
    EXPECT_NEAR(start.z, 57.5f, 1.5f);

    Release(rig);  // no effect on the arc
    float highest = 0.0f, lowest = 100.0f;
    // Stops short of the landing, since the distance check inside the loop holds only in the air.
    for (int i = 0; i < 27; ++i) {  // 0.9 s
        Frames(1);
        highest = std::max(highest, rig.root->transform().position().y);
        lowest = std::min(lowest, rig.root->transform().position().y);
        EXPECT_EQ(rig.runner->distanceTravelled, before) << "frame " << i;
    }
    EXPECT_NEAR(highest, 10.0f, 0.3f) << "it rises as a jump does";
    EXPECT_GE(lowest, 0.0f) << "never below the track";

    Frames(3);  // past 0.95 s and 1 s: landed
    const float span = glm::distance(start, engine::Vec3(3, 0, 100));
    // The span is added in one go at the landing. From z = 57.5 to (3, 0, 100) it is about 42.6
    // units, the sideways 3 included.
    EXPECT_NEAR(rig.runner->distanceTravelled, before + span, 1e-3f);
    EXPECT_NEAR(rig.root->transform().position().z, 100.0f, 1.0f);
    EXPECT_TRUE(rig.bodyCollider->enabled());
    // The gate follows the pointer again: released, so no run.
    const float landed = rig.runner->distanceTravelled;
    Frames(10);
    EXPECT_EQ(rig.runner->distanceTravelled, landed);
    Press(rig);
    Frames(10);
    EXPECT_GT(rig.runner->distanceTravelled, landed);
}

TEST_F(HazardsTest, TheLandingKeepsTheGateClosedWhileTheSettingsPanelIsOpen) {
    RunnerRig rig = BuildRunner();
    Trampoline();
    Press(rig);
    ASSERT_GE(RunUntilTakeOff(rig), 0);
    rig.runner->HoldForSettings();
    // 40 frames are about 1.33 s, longer than the flight, so the landing happens while the hold is
    // in force and must not open the gate.
    Frames(40);  // landed with the panel open and the finger still down
    EXPECT_FALSE(rig.runner->IsGateOpen());
    const float d = rig.runner->distanceTravelled;
    Frames(10);
    EXPECT_EQ(rig.runner->distanceTravelled, d);
    rig.runner->ReleaseSettingsHold();  // the gate in force after the landing: pointer held
    EXPECT_TRUE(rig.runner->IsGateOpen());
    Frames(5);
    EXPECT_GT(rig.runner->distanceTravelled, d);
}

TEST_F(HazardsTest, APanelOpenedAndClosedInFlightGivesBackTheClosedGateOfTheJump) {
    RunnerRig rig = BuildRunner();
    Trampoline();
    Press(rig);
    ASSERT_GE(RunUntilTakeOff(rig), 0);
    Frames(5);
    rig.runner->HoldForSettings();
    // Only ten frames have passed since the take-off, so the panel closes in mid-flight. The 25
    // frames further down bring the total to 35, past the landing.
    Frames(5);
    rig.runner->ReleaseSettingsHold();
    EXPECT_FALSE(rig.runner->IsGateOpen()) << "still in the air";
    Frames(25);
    EXPECT_TRUE(rig.runner->IsGateOpen()) << "landed with the finger down";
}

TEST_F(HazardsTest, TheExtraColliderAndUntaggedCollidersNeverTriggerAHazard) {
    RunnerRig rig = BuildRunner();
    // The extra collider is also tagged Player and has the same box, so the tag alone must not be
    // enough to set off the pad.
    rig.bodyCollider->SetEnabled(false);  // only the extra collider reaches the pad
    Trampoline();
    auto& stranger = engine::GameObject::Create("Crate");
    stranger.transform().SetPosition({0, 0, 40});
    // A solid box in the runner's way without a tag. The run must go straight through it.
    stranger.AddComponent<engine::BoxCollider>();
    Press(rig);
    // 120 frames carry the runner about 120 units, well beyond the pad at z = 60, so -1 means it
    // was passed and not merely unreached.
    EXPECT_EQ(RunUntilTakeOff(rig, 120), -1);
    EXPECT_GT(rig.runner->distanceTravelled, 100.0f);
}

TEST_F(HazardsTest, AnObstacleImpactSwitchesItsModelsAndBlowsItsPartsAway) {
    auto& obstacle = engine::GameObject::Create("Obstacle_RoadBlock");
    auto& trigger = obstacle.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDef{.size = {10, 3, 2}, .isTrigger = true});
    auto& standing = engine::GameObject::Create("Standing", &obstacle.transform());
    auto& broken = engine::GameObject::Create("Broken", &obstacle.transform());
    broken.SetActive(false);
    auto& piece = engine::GameObject::Create("Piece", &obstacle.transform());
    // Off to the right of the player placed below, so a push away from the player has a +X part
    // that can be measured.
    piece.transform().SetPosition({2, 1, 0});
    auto& data = obstacle.AddComponent<ObstacleViewData>();
    data.triggerCollider = &trigger;
    auto& view = obstacle.AddComponent<GeneralBlockObstacleEnableDisableView>();
    view.disableObjectOnCollider = {&standing};
    view.enableObjectOnCollider = {&broken};
    view.items = {&piece.transform()};
    auto& player = engine::GameObject::Create("PlayerMesh");
    player.transform().SetPosition({0, 0, -2});
    Frames(1);

    // No field links the data to the view. They share the obstacle object, and this one call has
    // to switch off the trigger, swap the models and launch the parts.
    data.DoImpact(player);
    EXPECT_FALSE(trigger.enabled());
    EXPECT_FALSE(standing.activeSelf());
    EXPECT_TRUE(broken.activeSelf());
    auto* rb = piece.GetComponent<engine::Rigidbody>();
    // The piece was created without a body, so the impact must have added it. The assert also
    // guards the reads that follow.
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
    EXPECT_FLOAT_EQ(rb->angularDrag(), 0.01f);
    EXPECT_NE(piece.GetComponent<engine::BoxCollider>(), nullptr);
    Frames(5);
    EXPECT_GT(piece.transform().position().x, 2.5f) << "pushed away from the runner";

    // A view-less obstacle and one that keeps its trigger.
    auto& plain = engine::GameObject::Create("Plain");
    auto& plainTrigger = plain.AddComponent<engine::BoxCollider>();
    auto& plainData = plain.AddComponent<ObstacleViewData>();
    plainData.triggerCollider = &plainTrigger;
    // With this off, the impact leaves the trigger enabled. The object has no view either, so
    // DoImpact must cope without one.
    plainData.disableColliderOnCollide = false;
    plainData.DoImpact(player);
    EXPECT_TRUE(plainTrigger.enabled());
}

TEST_F(HazardsTest, ARandomSideMirrorsTheChosenAxesOfThePartsAndTheTrigger) {
    auto& obstacle = engine::GameObject::Create("Obstacle");
    auto& box = obstacle.AddComponent<engine::BoxCollider>(
        engine::BoxColliderDef{.center = {3.5f, 1, 0.5f}, .isTrigger = true});
    auto& a = engine::GameObject::Create("A", &obstacle.transform());
    a.transform().SetLocalPosition({4, 1, 2});
    auto& side = obstacle.AddComponent<ObstaclePositionRandomLeftRight>();
    // A 1 marks an axis to mirror. y and z are 0 here, so those coordinates keep their values.
    side.axis = {1, 0, 0};
    side.items = {&a.transform()};
    side.boxCollider = &box;
    side.Place(-1.0f);
    EXPECT_EQ(a.transform().localPosition(), engine::Vec3(-4, 1, 2));
    EXPECT_EQ(box.center(), engine::Vec3(-3.5f, 1, 0.5f));
    // The sign applies to the current position, not the original one: 1 leaves x at -4 and does
    // not bring back 4.
    side.Place(1.0f);
    EXPECT_EQ(a.transform().localPosition(), engine::Vec3(-4, 1, 2));

    // Started, it picks either side over a few seeds.
    std::set<float> sides;
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        // Reseeding before each object makes its pick repeatable, so the set of sides does not
        // change from run to run.
        engine::Random::Rules().Seed(seed);
        auto& o = engine::GameObject::Create("O");
        auto& item = engine::GameObject::Create("I", &o.transform());
        item.transform().SetLocalPosition({2, 0, 0});
        auto& s = o.AddComponent<ObstaclePositionRandomLeftRight>();
        s.axis = {1, 0, 0};
        s.items = {&item.transform()};
        Frames(1);
        // The item starts at x = 2 and can only be kept or mirrored, so the set may hold 2 and -2
        // and nothing else.
        sides.insert(item.transform().localPosition().x);
    }
    EXPECT_EQ(sides, (std::set<float>{-2.0f, 2.0f}));
}

TEST_F(HazardsTest, TheSpiderPatrolsBackAndForthAndKeepsWalkingWhenHit) {
    auto& root = engine::GameObject::Create("Obstacle_Spider");
    auto& body = engine::GameObject::Create("Spider", &root.transform());
    auto& model = engine::GameObject::Create("Model", &body.transform());
    auto& squashed = engine::GameObject::Create("Squashed", &body.transform());
    squashed.SetActive(false);
    auto& spider = root.AddComponent<SpiderObstacleView>();
    spider.target = &body.transform();
    spider.fromPos = {-5, 0, 0};
    spider.toPos = {5, 0, 0};
    // One second to cross and one second of rest at each end, which at 0.05 s per frame is 20
    // frames for either.
    spider.time = 1.0f;
    spider.delay = 1.0f;
    spider.isObstaclesLikeEnemy = true;
    spider.disableObjectOnCollider = {&model};
    spider.enableObjectOnCollider = {&squashed};
    const float dt = 0.05f;
    Frames(20, dt);  // resting
    Frames(10, dt);  // half way across
    // A crossing covers 10 units in 20 frames, about 0.5 per frame, so the tolerance allows for
    // being one frame off.
    EXPECT_NEAR(body.transform().localPosition().x, 0.0f, 0.6f);
    // A yaw of 90 faces +X, the way it walks; 270 below faces back along -X.
    EXPECT_NEAR(body.transform().localEulerAngles().y, 90.0f, 1e-3f);
    // Frame 42 in all, or 2.1 s: the crossing ended at 2.0 s and the spider now rests at toPos.
    Frames(12, dt);
    EXPECT_NEAR(body.transform().localPosition().x, 5.0f, 1e-4f);
    spider.OnCollider(root);
    EXPECT_FALSE(model.activeSelf());
    EXPECT_TRUE(squashed.activeSelf());
    // This reaches 3.6 s. The rest ended at about 3.0 s, so the spider is well into its return
    // even though it was hit.
    Frames(30, dt);  // rest, then on the way back
    EXPECT_NEAR(body.transform().localEulerAngles().y, 270.0f, 1e-3f);
    EXPECT_LT(body.transform().localPosition().x, 5.0f);
}

}  // namespace
