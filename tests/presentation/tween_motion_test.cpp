/*
 * Checks tween-driven turning, sliding and swinging by stepping the clock and comparing poses with
 * the expected timeline. Objects are mostly built inactive, so the mode flags are set before
 * activation starts the tween. Random start delays are made predictable by seeding the shared
 * generator, drawing the same value the component will draw, and seeding again. Several tests end
 * by disabling the component and checking that its tween is gone or that the object has stopped.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/animation/Tween.h"
#include "engine/base/Random.h"
#include "presentation/TweenMotion.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class TweenMotionTest : public EngineTest {
  protected:
    // Angle in degrees between two rotations.
    static float AngleBetween(const engine::Quat& a, const engine::Quat& b) {
        // The dot product of two unit quaternions is the cosine of half the angle between them,
        // and its absolute value treats q and -q as the same rotation. For a quarter turn d is
        // 0.707, acos gives 45 degrees and doubling gives 90.
        const float d = std::fabs(glm::dot(glm::normalize(a), glm::normalize(b)));
        // Rounding can lift d slightly above 1 for equal rotations, where acos would return NaN,
        // so it is capped.
        return 2.0f * std::acos(std::min(1.0f, d)) * engine::Mathf::Rad2Deg;
    }
    static engine::Quat Euler(float x, float y, float z) { return engine::EulerToQuat({x, y, z}); }
};

TEST_F(TweenMotionTest, AnimateObjectTurnRates) {
    struct Case {
        bool z, y;
        engine::Vec3 axis;
        // The z flag wins over y. With z the turn is about Z at 360 / 4 = 90 degrees per second.
        // With y alone it is about Y at that same speed_Z rate. With neither it is about Y at 360
        // / 2 = 180.
        float degreesAfterOneSecond;
    };
    // speed_Z 4 s per turn, speed_Other 2 s per turn.
    const Case cases[] = {
        {true, false, {0, 0, 1}, 90.0f},
        {true, true, {0, 0, 1}, 90.0f},
        {false, true, {0, 1, 0}, 90.0f},
        {false, false, {0, 1, 0}, 180.0f},
    };
    for (const Case& c : cases) {
        auto& go = engine::GameObject::Create("spinner");
        go.SetActive(false);
        auto& a = go.AddComponent<AnimateObject>();
        a.z = c.z;
        a.y = c.y;
        a.speed_Z = 4.0f;
        a.speed_Other = 2.0f;
        go.SetActive(true);
        Frames(10, 0.1f);
        const engine::Quat expected = engine::AngleAxis(c.degreesAfterOneSecond, c.axis);
        EXPECT_LT(AngleBetween(go.transform().localRotation(), expected), 0.5f)
            << "z " << c.z << " y " << c.y;
        // It keeps turning past a whole turn.
        Frames(40, 0.1f);
        // Five seconds have passed in total. At 90 degrees per second that is 450, the same pose
        // as 90, so a tween that stopped after one full turn would fail here.
        const engine::Quat later = engine::AngleAxis(c.degreesAfterOneSecond * 5.0f, c.axis);
        EXPECT_LT(AngleBetween(go.transform().localRotation(), later), 0.5f);
        a.SetEnabled(false);
        EXPECT_FALSE(engine::Tweens::IsTweening(go.transform()));
        engine::Destroy(go);
    }
}

TEST_F(TweenMotionTest, AnimateRollerRandomPlacementKeepsTheChildShown) {
    // A fixed seed makes the random position the same in every run.
    engine::Random::Rules().Seed(7);
    auto& roller = engine::GameObject::Create("roller");
    roller.SetActive(false);
    roller.transform().SetLocalPosition({1, 2, 3});
    auto& child = engine::GameObject::Create("drum", &roller.transform());
    auto& r = roller.AddComponent<AnimateRoller>();
    r.gameObjectt = &child;
    r.randomPos = true;
    roller.SetActive(true);
    const engine::Vec3 p = roller.transform().localPosition();
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 2.0f);
    EXPECT_GE(p.z, -2.0f);
    EXPECT_LE(p.z, 2.0f);
    // The starting z of 3 lies outside the range -2 to 2, so any value inside it shows that the
    // roller was moved, while x and y keep their values.
    EXPECT_NE(p.z, 3.0f);
    EXPECT_TRUE(child.activeSelf());
}

TEST_F(TweenMotionTest, AnimateRollerXSlidesBackAndForthAfterItsDelay) {
    engine::Random::Rules().Seed(11);
    // This draw reveals the delay, and seeding again makes the component draw the same number. It
    // works only while that is the component's first draw and uses the same range of 0 to 3.
    const float delay = engine::Random::Range(0.0f, 3.0f);
    engine::Random::Rules().Seed(11);

    auto& roller = engine::GameObject::Create("roller");
    roller.SetActive(false);
    auto& child = engine::GameObject::Create("drum", &roller.transform());
    auto& r = roller.AddComponent<AnimateRoller>();
    r.gameObjectt = &child;
    r.x = true;
    roller.SetActive(true);

    // The tween made before the first frame advances in that frame, so after the frames that
    // start at t it has run t + step.
    const float step = 0.05f;
    // Steps until one more frame would reach the given time. The small margin keeps rounding in
    // the summed steps from adding an extra frame.
    auto runTo = [&](float seconds) {
        while (engine::Time::time() + step + 1e-4f < seconds) Frames(1, step);
    };
    runTo(delay - 0.1f);
    EXPECT_FLOAT_EQ(child.transform().localPosition().x, 0.0f);  // still waiting
    runTo(delay + 3.0f);
    // The slide takes 3 s to reach 0.6 and 3 s to return. The tolerance leaves room for the tween
    // being up to a step away from the exact time.
    EXPECT_NEAR(child.transform().localPosition().x, 0.6f, 0.03f);
    runTo(delay + 6.0f);
    EXPECT_NEAR(child.transform().localPosition().x, 0.0f, 0.03f);  // and back

    r.SetEnabled(false);
    EXPECT_FALSE(engine::Tweens::IsTweening(child.transform()));
}

TEST_F(TweenMotionTest, AnimateRollerZSwingsWithPausesAtEachEnd) {
    engine::Random::Rules().Seed(5);
    // The swinging mode draws its delay from 0 to 2, so the range differs from the sliding test
    // and must match for the two draws to agree.
    const float delay = engine::Random::Range(0.0f, 2.0f);
    engine::Random::Rules().Seed(5);

    auto& roller = engine::GameObject::Create("roller");
    roller.SetActive(false);
    auto& child = engine::GameObject::Create("arm", &roller.transform());
    auto& r = roller.AddComponent<AnimateRoller>();
    r.gameObjectt = &child;
    r.z = true;
    roller.SetActive(true);

    const float step = 0.02f;
    // Runs frames until the clock reaches the given time, then returns the pose. The times asked
    // for must increase, since the clock cannot go back.
    auto at = [&](float seconds) {
        while (engine::Time::time() + 1e-4f < seconds) Frames(1, step);
        return child.transform().localRotation();
    };
    // Swing 1 s to -35, hold 0.4 s, swing 1 s to +35, hold 0.4 s, back to -35 ...
    const float t0 = delay;
    // Counted from the delay, the arm reaches -35 at 1.0 s, leaves at 1.4, reaches +35 at 2.4,
    // leaves at 2.8 and is back at -35 at 3.8. Checks at an arrival wait one extra step so that
    // the swing has finished.
    EXPECT_LT(AngleBetween(at(t0 + 1.0f + step), Euler(0, 90, -35)), 1.0f);
    EXPECT_LT(AngleBetween(at(t0 + 1.35f), Euler(0, 90, -35)), 1.0f);  // held
    EXPECT_LT(AngleBetween(at(t0 + 2.4f + step), Euler(0, 90, 35)), 1.0f);
    EXPECT_LT(AngleBetween(at(t0 + 2.75f), Euler(0, 90, 35)), 1.0f);
    EXPECT_LT(AngleBetween(at(t0 + 3.8f + step), Euler(0, 90, -35)), 1.0f);

    // Switching it off ends the chain where it stands.
    at(t0 + 4.5f);
    // The next swing began at 4.2 s, so at 4.5 s the arm is caught in the middle of it.
    r.SetEnabled(false);
    const engine::Quat stopped = child.transform().localRotation();
    // 60 steps of 0.02 s are 1.2 s, longer than the rest of the swing and the pause together, so a
    // chain still alive would have moved the arm.
    Frames(60, step);
    EXPECT_LT(AngleBetween(child.transform().localRotation(), stopped), 1e-3f);
}

TEST_F(TweenMotionTest, AnimateRollerYSpinsOnceASecond) {
    auto& roller = engine::GameObject::Create("roller");
    roller.SetActive(false);
    auto& child = engine::GameObject::Create("top", &roller.transform());
    auto& r = roller.AddComponent<AnimateRoller>();
    r.gameObjectt = &child;
    r.y = true;
    roller.SetActive(true);
    Frames(5, 0.05f);  // 0.25 s
    EXPECT_LT(AngleBetween(child.transform().localRotation(), Euler(0, 90, 0)), 0.5f);
    Frames(20, 0.05f);  // 1.25 s
    // The extra second is one whole turn: 450 degrees is the same pose as 90.
    EXPECT_LT(AngleBetween(child.transform().localRotation(), Euler(0, 90, 0)), 0.5f);
}

TEST_F(TweenMotionTest, AnimateRollerRedRocksAndSquaresUpWhenDisabled) {
    auto& go = engine::GameObject::Create("red");
    go.transform().SetEulerAngles({20, 0, 0});
    auto& red = go.AddComponent<AnimateRollerRed>();
    Frames(10, 0.05f);
    EXPECT_TRUE(engine::Tweens::IsTweening(go.transform()));
    // After half a second the object must be clearly away from its start, or the return checked
    // below would prove nothing.
    EXPECT_GT(AngleBetween(go.transform().rotation(), Euler(20, 0, 0)), 10.0f);
    red.SetEnabled(false);
    EXPECT_FALSE(engine::Tweens::IsTweening(go.transform()));
    // No frame runs between disabling and this check, so the rotation is restored at once and not
    // eased back. The frames after it show that nothing moves it again.
    EXPECT_LT(AngleBetween(go.transform().rotation(), Euler(20, 0, 0)), 1e-2f);
    Frames(5, 0.05f);
    EXPECT_LT(AngleBetween(go.transform().rotation(), Euler(20, 0, 0)), 1e-2f);
}

}  // namespace
