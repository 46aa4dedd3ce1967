/*
 * Drives small motion and lifetime components through whole engine frames and compares the result
 * with values worked out from elapsed time. A test creates objects, sets the component fields,
 * steps the clock with Frames(count, step), then reads transforms or checks whether the object
 * still exists. The rocking curve is first tested alone as a function of time, and the component
 * test then relies on that function to build its expected rotation. Fields are set before the
 * first frame, so a component's first update already sees them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/Templates.h"
#include "presentation/IdleMotion.h"
#include "presentation/SelfDestruct.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class IdleMotionTest : public EngineTest {};

// Angle about Y of a rotation that only turns about Y.
float YawOf(const engine::Quat& q) {
    // A yaw of angle a turns the forward axis into (sin a, 0, cos a), so atan2(x, z) gives back a
    // with its sign. At 90 degrees f is (1, 0, 0) and the result is 90.
    const engine::Vec3 f = q * engine::Vec3(0, 0, 1);
    return std::atan2(f.x, f.z) * engine::Mathf::Rad2Deg;
}

TEST_F(IdleMotionTest, RotateCardsTriangleWaveAtKnownTimes) {
    // speed 1.2: t = 1.2 * time folded into [0, 2); a = 1 - |t - 1|.
    struct Case {
        float time;
        float angle;
    };
    const Case cases[] = {
        {0.0f, -30.0f},                           // a = 0
        {1.0f / 1.2f, 30.0f},                     // t = 1, a = 1: top of the wave
        {2.0f / 1.2f, -30.0f},                    // t = 2 folds to 0
        {0.25f / 1.2f, -30.0f + 60.0f * 0.125f},  // a = 0.25, eased 2a^2 = 0.125
        {0.75f / 1.2f, -30.0f + 60.0f * 0.875f},  // a = 0.75, eased a(4-2a)-1 = 0.875
        {1.5f / 1.2f, 0.0f},                      // a = 0.5, eased 0.5: the middle
        {(2.0f + 1.0f) / 1.2f, 30.0f},            // one period later, same as t = 1
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RotateCards::AngleAt(c.time, 1.2f, {-30.0f, 30.0f}), c.angle, 1e-3f)
            << "time " << c.time;
    }
}

TEST_F(IdleMotionTest, RotateCardsOverridesSceneValuesAndRocksFromInitialRotation) {
    auto& go = engine::GameObject::Create("card");
    const engine::Quat initial = engine::AngleAxis(90.0f, {1, 0, 0});
    go.transform().SetLocalRotation(initial);
    auto& cards = go.AddComponent<RotateCards>();
    // Neither value here survives the first frame: the component puts in 1.2 and the range -30 to
    // 30 itself.
    cards.speed = 5.0f;
    cards.rotationRange = {0.0f, 1.0f};
    Frames(1);
    EXPECT_FLOAT_EQ(cards.speed, 1.2f);
    EXPECT_EQ(cards.rotationRange, engine::Vec2(-30.0f, 30.0f));
    Frames(10);
    // The expected rotation uses the clock as read after the frames, so this check needs that to
    // be the time the last update used.
    const float now = engine::Time::time();
    const engine::Quat expected =
        initial * engine::AngleAxis(RotateCards::AngleAt(now, 1.2f, {-30, 30}), {0, 1, 0});
    const engine::Quat got = go.transform().localRotation();
    // A quaternion and its negation are the same rotation, so the dot product is compared by size:
    // 1 means equal, whatever the sign.
    EXPECT_NEAR(std::fabs(glm::dot(got, expected)), 1.0f, 1e-5f);
}

TEST_F(IdleMotionTest, RotateAddsHundredDegreesPerSecondToY) {
    auto& go = engine::GameObject::Create("r");
    // The X tilt must come through unchanged, which shows that the turn adds to Y alone.
    go.transform().SetEulerAngles({10, 0, 0});
    go.AddComponent<Rotate>();
    Frames(15, 0.02f);  // 0.3 s of updates -> 30 degrees
    const engine::Vec3 e = go.transform().eulerAngles();
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(e.y, 30.0f, 1e-2f);
}

TEST_F(IdleMotionTest, ConstantRotationAndRoundRotationMoveTheirTarget) {
    auto& spinner = engine::GameObject::Create("spinner");
    auto& target = engine::GameObject::Create("target");
    auto& cr = spinner.AddComponent<ConstantRotation>();
    cr.axis = {0, 1, 0};
    cr.speed = 90.0f;
    cr.target = &target.transform();

    auto& orbit = engine::GameObject::Create("orbit");
    auto& moon = engine::GameObject::Create("moon");
    auto& rr = orbit.AddComponent<RoundRotation>();
    rr.target = &moon.transform();
    rr.width = 4.0f;
    rr.height = 2.0f;

    Frames(10, 0.1f);  // 1 s
    EXPECT_NEAR(YawOf(target.transform().rotation()), 90.0f, 1e-2f);
    // The counter gained 0.5 in one second. It is the angle in radians on an ellipse in the XZ
    // plane, with width scaling the cosine on x and height the sine on z.
    EXPECT_NEAR(rr.timeCounter, 0.5f, 1e-5f);
    const engine::Vec3 p = moon.transform().position();
    EXPECT_NEAR(p.x, 4.0f * std::cos(0.5f), 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, 2.0f * std::sin(0.5f), 1e-4f);

    // A target destroyed under them is simply no longer moved.
    engine::Destroy(target);
    engine::Destroy(moon);
    Frames(3);
    // The handle reads as false once its object is destroyed, and three updates have already run
    // with it in that state.
    EXPECT_FALSE(cr.target);
}

TEST_F(IdleMotionTest, SelfDestructAfterItsDelayAndNeverAtZero) {
    auto& timed = engine::GameObject::Create("timed");
    timed.AddComponent<SelfDestruct>().selfdestruct_in = 1.0f;
    auto& kept = engine::GameObject::Create("kept");
    kept.AddComponent<SelfDestruct>().selfdestruct_in = 0.0f;
    auto& byDefault = engine::GameObject::Create("default");
    byDefault.AddComponent<SelfDestruct>();
    // Refs turn false when their object goes, so they can be tested after destruction where a
    // plain reference would dangle.
    engine::Ref<engine::GameObject> timedRef(timed), keptRef(kept), defaultRef(byDefault);

    Frames(9, 0.1f);  // Start ran in frame 1 at t = 0; 0.9 s later it is still there
    EXPECT_TRUE(timedRef);
    Frames(3, 0.1f);
    EXPECT_FALSE(timedRef);
    // At 1.2 s the default delay has not run out, and by 4.2 s (42 frames of 0.1 s) it has.
    EXPECT_TRUE(defaultRef);
    Frames(30, 0.1f);  // past 4 s
    EXPECT_FALSE(defaultRef);
    EXPECT_TRUE(keptRef);
}

TEST_F(IdleMotionTest, DestroyTrailWaitsSevenTenths) {
    auto& go = engine::GameObject::Create("trail");
    auto& trail = go.AddComponent<DestroyTrail>();
    engine::Ref<engine::GameObject> ref(go);
    Frames(1, 0.1f);
    trail.StartCoroutine(trail.DestaroyCall());
    // Six frames make 0.6 s, short of the 0.7 s wait, and two more make 0.8 s. Neither check sits
    // on the boundary, so rounding in the step cannot decide it.
    Frames(6, 0.1f);
    EXPECT_TRUE(ref);
    Frames(2, 0.1f);
    EXPECT_FALSE(ref);
}

}  // namespace
