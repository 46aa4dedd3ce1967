#include <gtest/gtest.h>

#include "engine/animation/AnimationCurve.h"

namespace {

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, EvaluatesThroughItsKeysAndHoldsTheEnds) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float time;
        float expected;
    };
    const Case cases[] = {
        {"empty", AnimationCurve(), 3.0f, 0.0f},
        {"one key", AnimationCurve({{2.0f, 7.0f}}), -5.0f, 7.0f},
        {"line mid", AnimationCurve::Linear(0, 1, 2, 5), 0.5f, 2.0f},
        {"line before", AnimationCurve::Linear(0, 1, 2, 5), -1.0f, 1.0f},
        {"line after", AnimationCurve::Linear(0, 1, 2, 5), 9.0f, 5.0f},
        {"ease half", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        // Flat ends: 3s^2 - 2s^3 at a tenth of the way.
        {"ease start", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.1f, 0.028f},
        {"constant", AnimationCurve::Constant(0, 1, 0.4f), 0.7f, 0.4f},
        {"at a key", AnimationCurve({{0, 0}, {0.1f, 1}, {1, 0}}), 0.1f, 1.0f},
        {"stepped", AnimationCurve({{0, 2, 0, AnimationCurve::kStepped}, {1, 6, 0, 0}}), 0.99f,
         2.0f},
        // Slopes of 4 out of the first key and in to the second: the segment bulges above the line.
        {"tangents", AnimationCurve({{0, 0, 0, 4}, {1, 1, 4, 0}}), 0.5f, 0.5f},
        {"tangents quarter", AnimationCurve({{0, 0, 0, 4}, {1, 1, 4, 0}}), 0.25f, 0.53125f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-4f) << c.what;
    }
}

TEST(AnimationCurve, KeysStayInTimeOrderAndAKeyAtTheSameTimeIsReplaced) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(c.AddKey(0.0f, 0.0f), 0);
    EXPECT_EQ(c.AddKey(0.5f, 2.0f), 1);
    EXPECT_EQ(c.AddKey(0.5f, 4.0f), 1);
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[1].value, 4.0f);
    EXPECT_EQ(c.startTime(), 0.0f);
    EXPECT_EQ(c.endTime(), 1.0f);
    EXPECT_EQ(c.AddKey(std::numeric_limits<float>::quiet_NaN(), 1.0f), -1);
    EXPECT_EQ(c.length(), 3);
    c.SmoothTangents();
    // The middle key takes the slope through its neighbours.
    EXPECT_FLOAT_EQ(c.keys()[1].outTangent, 10.0f);
    EXPECT_FLOAT_EQ(c.keys()[0].outTangent, 8.0f);
    c.RemoveKey(1);
    c.RemoveKey(7);  // out of range: nothing
    EXPECT_EQ(c.length(), 2);
}

TEST(AnimationCurve, AFlashRisesAndFadesWithinItsKeys) {
    // The shape of a hit flash: fast in, slow out.
    const AnimationCurve flash({{0, 0}, {0.1f, 1}, {1, 0}});
    float peak = 0.0f;
    for (int i = 0; i <= 100; ++i) {
        const float v = flash.Evaluate(static_cast<float>(i) / 100.0f);
        EXPECT_GE(v, -0.15f);
        peak = std::max(peak, v);
    }
    EXPECT_NEAR(peak, 1.0f, 0.15f);
    EXPECT_GT(flash.Evaluate(0.05f), 0.3f);
    EXPECT_GT(flash.Evaluate(0.3f), flash.Evaluate(0.7f));
    EXPECT_EQ(flash.Evaluate(1.0f), 0.0f);
}

}  // namespace
