/*
 * Checks the damping and interpolation helpers by their numeric properties: convergence, speed
 * limits, turning rate and length. The SmoothDamp tests feed position and velocity back in step
 * after step, because the velocity is state that the caller keeps and the function updates.
 * Quaternion results are compared by the angle between rotations and not by component, so q and -q
 * count as equal. Factors outside 0 to 1 are tried too and must give the end values.
 */
#include "engine/base/Math.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::Quat;
using engine::Vec3;

// Passed as the maximum speed where the cap should play no part.
constexpr float kInf = std::numeric_limits<float>::infinity();

// The dot product of two unit quaternions is the cosine of half the angle between them, hence the
// factor 2. fabs makes q and -q equal, and min keeps a rounding excess above 1 from turning acos
// into NaN. For turns 90 degrees apart the dot product is 0.707, acos gives 45 degrees, and
// doubling gives 90.
float AngleDeg(const Quat& a, const Quat& b) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::fabs(glm::dot(a, b)))));
}

// ---- SmoothDamp ---------------------------------------------------------------------------------

TEST(SmoothDamp, ApproachesLikeACriticallyDampedSpringWithoutOvershoot) {
    float x = 0.0f, v = 0.0f, previous = 0.0f;
    bool monotonic = true;
    for (int frame = 1; frame <= 60; ++frame) {
        // v carries the spring's speed into the next frame. Resetting it here would restart the
        // motion from rest each time.
        x = engine::SmoothDamp(x, 10.0f, v, 0.3f, kInf, 1.0f / 30.0f);
        monotonic = monotonic && x >= previous && x <= 10.0f;
        previous = x;
        // After one smoothing time a critically damped spring has covered 1 - 3/e^2 = 59.4 %.
        if (frame == 9) {
            // Nine frames of 1/30 s make 0.3 s, the smoothing time, and 59.4 % of the distance of
            // 10 is 5.94.
            EXPECT_NEAR(x, 5.94f, 0.1f);
        }
    }
    EXPECT_TRUE(monotonic);
    EXPECT_NEAR(x, 10.0f, 0.01f);
    EXPECT_NEAR(v, 0.0f, 0.2f);
}

TEST(SmoothDamp, TheFrameRateHardlyMattersAndAZeroStepChangesNothing) {
    float a = 0.0f, va = 0.0f, b = 0.0f, vb = 0.0f;
    // Both runs cover one second, as 30 steps of 1/30 s and as 120 steps of 1/120 s, so their ends
    // can be compared.
    for (int i = 0; i < 30; ++i) a = engine::SmoothDamp(a, 1.0f, va, 0.5f, kInf, 1.0f / 30.0f);
    for (int i = 0; i < 120; ++i) b = engine::SmoothDamp(b, 1.0f, vb, 0.5f, kInf, 1.0f / 120.0f);
    EXPECT_NEAR(a, b, 0.005f);
    EXPECT_NEAR(va, vb, 0.02f);
    const float before = a, vBefore = va;
    // The target differs from the earlier 1, so a step that wrongly used it would show in the
    // value or in the velocity.
    EXPECT_EQ(engine::SmoothDamp(a, 5.0f, va, 0.5f, kInf, 0.0f), before);
    EXPECT_EQ(va, vBefore);
}

TEST(SmoothDamp, MaxSpeedCapsTheChangePerSecond) {
    float x = 0.0f, v = 0.0f;
    for (int i = 0; i < 30; ++i) {
        const float next = engine::SmoothDamp(x, 100.0f, v, 1.0f, 10.0f, 0.1f);
        // A cap of 10 per second allows 1 unit in a step of 0.1 s; the small addend covers
        // rounding. Thirty such steps give the upper bound of 30 below.
        EXPECT_LE(next - x, 10.0f * 0.1f + 1e-4f) << "step " << i;
        x = next;
    }
    EXPECT_GT(x, 20.0f);  // it does move, at about the cap
    EXPECT_LT(x, 30.0f + 1e-3f);
}

TEST(SmoothDamp, AFastIncomingVelocityLandsOnTheTargetAndStops) {
    // At this speed a step of 0.1 s would carry x far past the one unit that is left. The result
    // must be clamped exactly, so the checks use no tolerance.
    float x = 9.0f, v = 1000.0f;
    x = engine::SmoothDamp(x, 10.0f, v, 0.3f, kInf, 0.1f);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(SmoothDamp, VectorsMoveStraightAlongTheLineToTheTarget) {
    Vec3 p(0.0f), v(0.0f);
    // The length is exactly 13, since 9 + 16 + 144 = 169. That lets the float run below use 13 as
    // its target and match the vector's distance from the origin.
    const Vec3 target(3, -4, 12);
    for (int i = 0; i < 10; ++i) {
        p = engine::SmoothDamp(p, target, v, 0.4f, kInf, 1.0f / 30.0f);
        // The cross product of parallel vectors is zero, so its length shows any drift off the
        // line.
        EXPECT_NEAR(glm::length(glm::cross(p, target)), 0.0f, 1e-3f);
    }
    float x = 0.0f, vx = 0.0f;
    for (int i = 0; i < 10; ++i) x = engine::SmoothDamp(x, 13.0f, vx, 0.4f, kInf, 1.0f / 30.0f);
    EXPECT_NEAR(glm::length(p), x, 1e-3f);  // the same spring as the float form
    // The speed cap applies to the vector's length, not per axis.
    Vec3 q(0.0f), vq(0.0f);
    q = engine::SmoothDamp(q, Vec3(100, 100, 0), vq, 1.0f, 5.0f, 0.1f);
    // With a cap per axis, x and y could each move 0.5 and the length would be 0.707, above this
    // limit.
    EXPECT_LE(glm::length(q), 0.5f + 1e-4f);
}

// ---- Slerp and Lerp -----------------------------------------------------------------------------

TEST(Slerp, VectorsTurnAtAConstantRateAndChangeLengthLinearly) {
    struct Case {
        Vec3 a, b;
        float t;
        Vec3 expected;
    };
    // Angle and length are blended separately. Halfway between the first two vectors the direction
    // is 45 degrees and the length 1.5, so both components are 1.5 * h; at one third they are 30
    // degrees and 4/3.
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {{1, 0, 0}, {0, 2, 0}, 0.5f, {1.5f * h, 1.5f * h, 0}},
        {{1, 0, 0},
         {0, 2, 0},
         1.0f / 3.0f,
         {4.0f / 3.0f * std::cos(glm::radians(30.0f)), 4.0f / 3.0f * std::sin(glm::radians(30.0f)),
          0}},
        {{1, 0, 0}, {0, 2, 0}, -1.0f, {1, 0, 0}},  // t is clamped
        {{1, 0, 0}, {0, 2, 0}, 7.0f, {0, 2, 0}},
        {{0, 0, 0}, {0, 0, 4}, 0.25f, {0, 0, 1}},  // a zero end blends straight
        {{0, 0, 2}, {0, 0, 4}, 0.5f, {0, 0, 3}},   // same direction
    };
    for (const Case& c : cases) {
        const Vec3 r = engine::Slerp(c.a, c.b, c.t);
        EXPECT_NEAR(glm::length(r - c.expected), 0.0f, 1e-4f)
            << "t " << c.t << " gave " << r.x << "," << r.y << "," << r.z;
    }
    // Opposite directions still turn (not through zero), keeping the length.
    const Vec3 mid = engine::Slerp(Vec3(2, 0, 0), Vec3(-2, 0, 0), 0.5f);
    // Many perpendicular directions are equally valid halfway, so only the length and the x
    // component are checked.
    EXPECT_NEAR(glm::length(mid), 2.0f, 1e-4f);
    EXPECT_NEAR(mid.x, 0.0f, 1e-4f);
}

TEST(Slerp, QuaternionsTakeTheShortArcAtAConstantRate) {
    const Quat a = engine::EulerToQuat({0, 10, 0});
    const Quat b = engine::EulerToQuat({0, 100, 0});
    for (const float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        const Quat q = engine::Slerp(a, b, t);
        // The ends are 90 degrees apart, so t = 0.25 expects 22.5 degrees from a and 67.5 from b.
        // Checking both distances places q on the arc between them.
        EXPECT_NEAR(AngleDeg(q, a), 90.0f * t, 1e-2f) << t;
        EXPECT_NEAR(AngleDeg(q, b), 90.0f * (1.0f - t), 1e-2f) << t;
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    }
    // -b is the same rotation: the way is still the short 90 degrees.
    EXPECT_NEAR(AngleDeg(engine::Slerp(a, -b, 0.5f), a), 45.0f, 1e-2f);
    EXPECT_NEAR(AngleDeg(engine::Slerp(a, b, 3.0f), b), 0.0f, 1e-2f);
    EXPECT_NEAR(AngleDeg(engine::Slerp(a, b, -3.0f), a), 0.0f, 1e-2f);
}

TEST(Lerp, QuaternionsBlendAlongTheShortWayClampedAndUnitLength) {
    const Quat a = engine::EulerToQuat({0, 0, 0});
    const Quat b = engine::EulerToQuat({0, 120, 0});
    EXPECT_NEAR(AngleDeg(engine::Lerp(a, b, 0.0f), a), 0.0f, 1e-2f);
    EXPECT_NEAR(AngleDeg(engine::Lerp(a, b, 1.0f), b), 0.0f, 1e-2f);
    EXPECT_NEAR(AngleDeg(engine::Lerp(a, b, 0.5f), a), 60.0f, 1e-2f);  // symmetric halfway
    EXPECT_NEAR(AngleDeg(engine::Lerp(a, -b, 0.5f), a), 60.0f, 1e-2f);
    EXPECT_NEAR(AngleDeg(engine::Lerp(a, b, 2.0f), b), 0.0f, 1e-2f);
    const Quat q = engine::Lerp(a, b, 0.3f);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
    // Not constant rate: it is slower near the ends than Slerp.
    const float quarter = AngleDeg(engine::Lerp(a, b, 0.25f), a);
    // Slerp would give 30 degrees here, a quarter of 120. A straight blend that is normalised
    // afterwards gives about 27.8, which lies between the two bounds.
    EXPECT_LT(quarter, 29.0f);
    EXPECT_GT(quarter, 25.0f);
}

}  // namespace
