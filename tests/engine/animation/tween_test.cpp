/*
 * Drives the tween system by running an engine a fixed number of frames of a chosen length, then
 * comparing object transforms, captured values and callback counts with figures worked out by
 * hand. Tests that need frames share a fixture holding the engine, while the easing tests call the
 * curve functions directly. A typical test creates an object, starts a tween through the static
 * factory functions, advances to just before a moment of interest and then onto it. The order
 * matters: callbacks and start values must be set up before the frames that use them, and the
 * expected numbers depend on the count of frames already run.
 */
#include "engine/animation/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::LoopType;
using engine::RotateMode;
using engine::Tween;
using engine::Tweens;
using engine::Vec3;

// GoogleTest constructs a new fixture for each TEST_F, so each test body runs with its own Engine,
// built before the body starts and destroyed after the body's locals are gone.
class TweenTest : public ::testing::Test {
  protected:
    // Tests seldom name this member, yet it must exist before objects and tweens are made, and
    // Frames steps it.
    engine::Engine engine;
    // Returns a reference and not an owner; tests that want the object gone call engine::Destroy.
    GameObject& Make(const char* name = "obj") { return GameObject::Create(name); }
    // With the default step of 0.1 s, frame counts read as tenths of a second: Frames(5) is 0.5 s.
    void Frames(int n, float dt = 0.1f) { engine.RunFrames(n, dt); }
};

// ---- timing ------------------------------------------------------------------------------------

struct TimingCase {
    // Seconds per frame, passed to Frames as the step.
    float dt;
    float duration;
    // How many steps of dt make up the duration, for example 0.25 s * 3 = 0.75 s.
    int frames;
};

// Steps such as 0.1, 1/30 and 0.02 have no exact binary form, so their running sum can land a hair
// beside the duration. The tween must still end on the frame where the sum should reach it,
// neither one early nor one late.
TEST_F(TweenTest, EndsOnTheExactFrameAndCompletesOnce) {
    const TimingCase cases[] = {{0.1f, 1.0f, 10},
                                {1.0f / 30.0f, 1.0f, 30},
                                {0.02f, 0.5f, 25},
                                {0.25f, 0.75f, 3},
                                {0.3f, 0.9f, 3}};
    for (const TimingCase& c : cases) {
        SCOPED_TRACE("dt " + std::to_string(c.dt) + " duration " + std::to_string(c.duration));
        GameObject& go = Make();
        int completions = 0;
        Tween t = Tweens::Move(go.transform(), {10, 0, 0}, c.duration)
                      .SetEase(Ease::Linear)
                      .OnComplete([&] { ++completions; });
        EXPECT_FLOAT_EQ(t.Duration(), c.duration);
        // Stops one frame short of the end. With dt 0.3 and duration 0.9 that is 0.6 s, so x is
        // about 6.7 and the completion must not have fired.
        Frames(c.frames - 1, c.dt);
        EXPECT_LT(go.transform().position().x, 10.0f);
        EXPECT_EQ(completions, 0);
        EXPECT_TRUE(t.IsActive());
        Frames(1, c.dt);
        // Compared exactly, without a tolerance: the finished tween has to leave the target on the
        // end value itself, not on a rounded interpolation near it.
        EXPECT_EQ(go.transform().position(), Vec3(10, 0, 0));
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(t.IsActive());
        // The handle still answers after the tween has ended, and it tells a tween that ran to its
        // end from one that is merely inactive.
        EXPECT_TRUE(t.IsComplete());
        // Extra frames past the end would expose a completion that fires again.
        Frames(5, c.dt);
        EXPECT_EQ(completions, 1);
    }
    EXPECT_EQ(Tweens::Count(), 0u);
}

// The start value has to be sampled when the delay runs out, not when the tween is created.
// Otherwise the move made during the delay would be lost and x would be interpolated from 0
// instead of 5.
TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
    GameObject& go = Make();
    int starts = 0;
    Tween t =
        Tweens::MoveX(go.transform(), 10, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] {
            ++starts;
        });
    Frames(3);
    go.transform().SetPosition({5, 1, 2});  // moved by someone else during the delay
    Frames(1);
    // At 0.4 s the delay is still running, so the tween must not have written to the position that
    // was set from outside.
    EXPECT_EQ(go.transform().position(), Vec3(5, 1, 2));
    EXPECT_EQ(starts, 0);
    // Waiting out a delay counts as playing; the paused state is a separate matter.
    EXPECT_TRUE(t.IsPlaying());
    Frames(1);  // 0.5 s: starts here
    EXPECT_EQ(starts, 1);
    Frames(5);  // half way from 5 to 10; only x moves
    EXPECT_NEAR(go.transform().position().x, 7.5f, 1e-4f);
    EXPECT_EQ(go.transform().position().y, 1.0f);
    // Elapsed leaves the delay out: ten frames, 1.0 s, have passed since creation, but 0.5 s of
    // them were the delay.
    EXPECT_NEAR(t.Elapsed(), 0.5f, 1e-4f);
    Frames(5);
    EXPECT_EQ(go.transform().position(), Vec3(10, 1, 2));
    EXPECT_EQ(starts, 1);
}

// No SetEase here, so the default applies. Half way through, OutQuad gives 1 - (1 - 0.5)^2 = 0.75,
// where Linear would give 0.5.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    float v = -1.0f;
    Tweens::Value(0, 1, 1.0f, [&](float x) { v = x; });
    Frames(5);
    EXPECT_NEAR(v, 0.75f, 1e-4f);
}

// ---- easing ------------------------------------------------------------------------------------

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndIsContinuousThere) {
    // Casting the index to Ease relies on the enumerators running from 0 to kEaseCount - 1 without
    // gaps, so a curve added inside that range is covered without touching this loop.
    for (int i = 0; i < engine::kEaseCount; ++i) {
        const auto e = static_cast<Ease>(i);
        SCOPED_TRACE(engine::EaseName(e));
        // The ends are compared exactly, because a tween's final value depends on the curve
        // returning precisely 1.
        EXPECT_EQ(engine::Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(engine::Evaluate(e, 1.0f), 1.0f);
        // The formulas themselves must meet the ends, not only the clamping (Circ is steep there).
        EXPECT_NEAR(engine::Evaluate(e, 1e-6f), 0.0f, 0.01f);
        EXPECT_NEAR(engine::Evaluate(e, 1.0f - 1e-6f), 1.0f, 0.01f);
        // Progress outside [0, 1] is clamped, so -3 behaves as 0 and 7 behaves as 1.
        EXPECT_EQ(engine::Evaluate(e, -3.0f), 0.0f);
        EXPECT_EQ(engine::Evaluate(e, 7.0f), 1.0f);
    }
}

// Tests the relation between the curves of a family and not their shape, so an error made
// consistently across a whole family would pass here. The known values in the next test pin down
// actual numbers.
TEST(Ease, InOutAndOutCurvesMirrorTheirInCurves) {
    // Out(t) = 1 - In(1 - t); InOut(t) + InOut(1 - t) = 1.
    const Ease families[][3] = {
        {Ease::InSine, Ease::OutSine, Ease::InOutSine},
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce},
    };
    // Each row must be ordered In, Out, InOut, since the checks pick the curves by index.
    for (const auto& f : families) {
        SCOPED_TRACE(engine::EaseName(f[0]));
        // At t = 0.5 the second check reduces to InOut(0.5) = 0.5, the point where the two halves
        // meet.
        for (float t : {0.1f, 0.27f, 0.5f, 0.64f, 0.9f}) {
            EXPECT_NEAR(engine::Evaluate(f[1], t), 1.0f - engine::Evaluate(f[0], 1.0f - t), 1e-4f);
            EXPECT_NEAR(engine::Evaluate(f[2], t) + engine::Evaluate(f[2], 1.0f - t), 1.0f, 1e-4f);
        }
    }
}

TEST(Ease, KnownMidValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // The values follow from the usual formulas. InOutQuad at 0.25 is 2 * 0.25^2 = 0.125, OutSine
    // at 1/3 is sin(30 degrees) = 0.5, and OutExpo at 0.1 is 1 - 2^-1 = 0.5. The two OutBounce
    // samples fall on different arcs of the bounce, and the two Back values at 0.5 add up to 1
    // because the curves mirror each other.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},   {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::OutSine, 1.0f / 3.0f, 0.5f},
        {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::OutBounce, 0.9f, 0.988125f},
        {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutExpo, 0.1f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f);
    }
    // Back overshoots, bounce never leaves [0, 1].
    float maxBack = 0.0f;
    // Samples the hundredths between the ends and leaves out 0 and 1, which the clamping already
    // fixes.
    for (int i = 1; i < 100; ++i) {
        const float t = static_cast<float>(i) / 100.0f;
        maxBack = std::max(maxBack, engine::Evaluate(Ease::OutBack, t));
        EXPECT_GE(engine::Evaluate(Ease::OutBounce, t), 0.0f);
        EXPECT_LE(engine::Evaluate(Ease::OutBounce, t), 1.0f);
    }
    // OutBack peaks at about 1.1 near t = 0.58, so sampling in hundredths comes close enough to
    // the peak to clear this bound.
    EXPECT_GT(maxBack, 1.09f);
}

// ---- loops -------------------------------------------------------------------------------------

TEST_F(TweenTest, LoopsRestartYoyoIncremental) {
    // One row per loop type, with x checked once in the middle of the second loop and once at the
    // very end.
    struct Case {
        LoopType type;
        float midX;  // at 1.25 s (second loop, a quarter in)
        float endX;
    };
    // A quarter into the second loop the linear tween has covered 2.5 of its 10 units. Restart
    // shows 2.5, Yoyo runs backward and shows 10 - 2.5 = 7.5, and Incremental builds on the first
    // loop's end and shows 10 + 2.5 = 12.5. After three loops Incremental has added 10 three
    // times.
    const Case cases[] = {{LoopType::Restart, 2.5f, 10.0f},
                          {LoopType::Yoyo, 7.5f, 10.0f},  // 3 loops: back, then forward again
                          {LoopType::Incremental, 12.5f, 30.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        GameObject& go = Make();
        int steps = 0;
        int completions = 0;
        Tweens::MoveX(go.transform(), 10, 1.0f)
            .SetEase(Ease::Linear)
            .SetLoops(3, c.type)
            .OnStepComplete([&] { ++steps; })
            .OnComplete([&] { ++completions; });
        // Five frames of 0.25 s make 1.25 s, so exactly one loop boundary has been crossed and one
        // step callback is expected.
        Frames(5, 0.25f);
        EXPECT_NEAR(go.transform().position().x, c.midX, 1e-4f);
        EXPECT_EQ(steps, 1);
        Frames(7, 0.25f);
        EXPECT_FLOAT_EQ(go.transform().position().x, c.endX);
        // The last loop's end counts as a step too, so three loops give three step callbacks
        // besides the single completion.
        EXPECT_EQ(steps, 3);
        EXPECT_EQ(completions, 1);
    }
}

// Complete() and Kill(true) jump to the end of the last loop (which for an even Yoyo count is
// the start) and fire each step callback still owed once, then the completion once.
TEST_F(TweenTest, CompletingALoopingTweenEndsOnItsLastLoopWithoutAnExtraStep) {
    struct Case {
        LoopType type;
        int loops;
        float endX;
    };
    // The even Yoyo count is the case that a plain jump to the end value would get wrong: its
    // second loop runs back, so it must finish at 0.
    const Case cases[] = {{LoopType::Restart, 3, 10.0f},
                          {LoopType::Yoyo, 2, 0.0f},
                          {LoopType::Yoyo, 3, 10.0f},
                          {LoopType::Incremental, 3, 30.0f}};
    // Three routes to the same result: completing through the handle, killing through the handle
    // with completion, and killing by target with completion.
    enum class How { Complete, KillComplete, KillTarget };
    for (const Case& c : cases) {
        for (const How how : {How::Complete, How::KillComplete, How::KillTarget}) {
            for (const int framesIn : {2, 6}) {  // in the first loop, and in the second
                SCOPED_TRACE(std::to_string(static_cast<int>(c.type)) + " x" +
                             std::to_string(c.loops) + " how " +
                             std::to_string(static_cast<int>(how)) + " at " +
                             std::to_string(framesIn));
                GameObject& go = Make();
                int steps = 0, completions = 0, updatesAfter = 0;
                bool done = false;
                Tween t = Tweens::MoveX(go.transform(), 10, 1.0f)
                              .SetEase(Ease::Linear)
                              .SetLoops(c.loops, c.type)
                              .OnUpdate([&] { updatesAfter += done ? 1 : 0; })
                              .OnStepComplete([&] { ++steps; })
                              .OnComplete([&] { ++completions; });
                Frames(framesIn, 0.25f);
                // A loop is four frames of 0.25 s, and the integer division gives the loops
                // finished so far: 2 / 4 = 0 and 6 / 4 = 1.
                EXPECT_EQ(steps, framesIn / 4);
                if (how == How::Complete) {
                    t.Complete();
                } else if (how == How::KillComplete) {
                    t.Kill(true);
                } else {
                    // The return value is the number of tweens hit, here the single one bound to
                    // this transform.
                    EXPECT_EQ(Tweens::Kill(go.transform(), true), 1);
                }
                done = true;
                EXPECT_FLOAT_EQ(go.transform().position().x, c.endX);
                // Steps already fired are not repeated. Three loops interrupted at frame 6 have
                // fired one step, so the jump owes two more; interrupted at frame 2, it owes all
                // three.
                EXPECT_EQ(steps, c.loops);
                EXPECT_EQ(t.CompletedLoops(), c.loops);
                EXPECT_EQ(completions, 1);
                // Another 2 s of frames would reveal a tween that was still moving the object or
                // firing callbacks after the jump.
                Frames(8, 0.25f);
                EXPECT_EQ(steps, c.loops);
                EXPECT_EQ(completions, 1);
                EXPECT_FLOAT_EQ(go.transform().position().x, c.endX);
                EXPECT_LE(updatesAfter, 1);  // at most the final update of the jump itself
            }
        }
    }
}

TEST_F(TweenTest, YoyoTwiceEndsWhereItStarted) {
    GameObject& go = Make();
    go.transform().SetLocalScale(Vec3(1));
    Tweens::Scale(go.transform(), 1.2f, 0.15f).SetLoops(2, LoopType::Yoyo);
    Frames(3, 0.05f);
    // After 3 * 0.05 s the first loop has just ended. The frame on the boundary must show the full
    // 1.2, not a value already on its way back.
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 1.2f);
    Frames(3, 0.05f);
    EXPECT_EQ(go.transform().localScale(), Vec3(1));
}

// Carrying the overshoot over is what keeps the loop in phase. If the remainder were dropped at
// each boundary, a 1 s loop would take four frames of 0.3 s, and the 340 frames run here would
// give 85 steps instead of 102.
TEST_F(TweenTest, InfiniteLoopsNeverCompleteAndStayInPhase) {
    GameObject& go = Make();
    int steps = 0;
    bool completed = false;
    Tween t = Tweens::MoveX(go.transform(), 10, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetLoops(-1)
                  .OnStepComplete([&] { ++steps; })
                  .OnComplete([&] { completed = true; });
    // 0.3 s frames do not divide the loop: the overshoot must run on into the next loop.
    Frames(4, 0.3f);  // 1.2 s
    EXPECT_NEAR(go.transform().position().x, 2.0f, 1e-3f);
    Frames(3, 0.3f);  // 2.1 s
    // 2.1 s is 0.1 s into the third loop, so x is 1 and two boundaries have been crossed.
    EXPECT_NEAR(go.transform().position().x, 1.0f, 1e-3f);
    EXPECT_EQ(steps, 2);
    Frames(333, 0.3f);  // 102 s
    EXPECT_EQ(steps, 102);
    // The tolerance is wider here because rounding adds up over 340 frames; 102 s is a whole
    // number of loops, so x is back near 0.
    EXPECT_NEAR(go.transform().position().x, 0.0f, 1e-2f);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(t.IsActive());
    // Endless loops have no finite length, and Duration reports that as infinity.
    EXPECT_TRUE(std::isinf(t.Duration()));
    // Kill without the completing flag ends the tween without firing OnComplete.
    t.Kill();
    Frames(1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(Tweens::Count(), 0u);
}

// ---- callbacks and order -----------------------------------------------------------------------

struct Spawner : engine::Component {
    // Points to a float owned by the test. It must be set before the first frame, since the tween
    // made in Update writes through it.
    float* out = nullptr;
    // Limits the component to one tween; without it each Update would start another one writing to
    // the same float.
    bool made = false;
    void Update() override {
        if (made) return;
        made = true;
        Tweens::Value(0, 1, 0.2f, [this](float v) { *out = v; }).SetEase(Ease::Linear);
    }
};

// Three tweens reach 0.5 s by different routes: a plain duration, a 0.3 s delay plus 0.2 s, and a
// delayed call. Their callbacks must still run in the order the tweens were created.
TEST_F(TweenTest, CompletionsInOneFrameFireInCreationOrder) {
    std::vector<std::string> log;
    float late = -1.0f;
    Tweens::Value(0, 1, 0.5f, [](float) {}).OnComplete([&] {
        log.push_back("a");
        // Created during the tween phase: starts next frame.
        Tweens::Value(0, 1, 0.1f, [&](float v) { late = v; }).SetEase(Ease::Linear);
    });
    Tweens::Value(0, 1, 0.2f, [](float) {}).SetDelay(0.3f).OnComplete([&] { log.push_back("b"); });
    Tweens::DelayedCall(0.5f, [&] { log.push_back("c"); });
    Frames(4);
    EXPECT_TRUE(log.empty());
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    // The tween made inside the first callback has not been advanced yet, so its setter has not
    // run and the sentinel -1 is still there.
    EXPECT_EQ(late, -1.0f);
    // One frame of 0.1 s is the new tween's whole duration, so it goes from untouched to finished.
    Frames(1);
    EXPECT_FLOAT_EQ(late, 1.0f);
}

// Component updates come before the tween phase, so a tween made in Update already gets this
// frame's 0.1 s, half of its 0.2 s. A tween made during the tween phase has to wait for the next
// frame instead.
TEST_F(TweenTest, TweenCreatedInUpdateAdvancesTheSameFrame) {
    float v = -1.0f;
    Make().AddComponent<Spawner>().out = &v;
    Frames(1);
    EXPECT_NEAR(v, 0.5f, 1e-5f);
}

// Covers callbacks that change the set of tweens while it is being advanced: one completes itself,
// one kills another tween, and one throws.
TEST_F(TweenTest, CallbacksMayCompleteOrKillTweensSafely) {
    GameObject& go = Make();
    int completions = 0;
    int updates = 0;
    // Declared before the tween is built so that the update callback can capture it by reference.
    // The assignment is done by the time the first frame runs the callback.
    Tween self;
    self = Tweens::MoveX(go.transform(), 10, 1.0f)
               .SetEase(Ease::Linear)
               .OnUpdate([&] {
                   ++updates;
                   // The counter is raised before this test, so if completing fires one more
                   // update, it sees 3 and does not call Complete again.
                   if (updates == 2) self.Complete();
               })
               .OnComplete([&] { ++completions; });
    Tween other = Tweens::Value(0, 1, 1.0f, [](float) {});
    Tweens::Value(0, 1, 0.1f, [](float) {}).OnComplete([&] { other.Kill(); });
    // An exception from a callback is caught and logged with its message. It must not leave the
    // frame or stop the other tweens.
    Tweens::Value(0, 1, 0.1f, [](float) {}).OnComplete([] { throw std::runtime_error("boom"); });
    Frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(go.transform().position().x, 10.0f);
    EXPECT_FALSE(other.IsActive());
    EXPECT_TRUE(engine::Log::Contains("tween callback failed: boom"));
    // Each of the four tweens has ended in its own way by now, and none may remain registered.
    EXPECT_EQ(Tweens::Count(), 0u);
}

// Paused frames add nothing to the tween's time: three frames before the pause and seven after it
// make up the full 1 s, with the five between them ignored.
TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    GameObject& go = Make();
    Tween t = Tweens::MoveX(go.transform(), 10, 1.0f).SetEase(Ease::Linear);
    Frames(3);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Frames(5);
    EXPECT_NEAR(go.transform().position().x, 3.0f, 1e-4f);
    t.Play();
    Frames(7);
    EXPECT_EQ(go.transform().position().x, 10.0f);
    EXPECT_TRUE(t.IsComplete());
}

// ---- values, relative, from, rotation ----------------------------------------------------------

TEST_F(TweenTest, RelativeFromAndGenericValues) {
    GameObject& a = Make("a");
    a.transform().SetPosition({1, 1, 1});
    // A relative target is an offset from the start value: (1,1,1) + (0,2,0) ends at (1,3,1).
    Tweens::Move(a.transform(), {0, 2, 0}, 0.5f).SetRelative();
    GameObject& b = Make("b");
    // From swaps the ends: the given value becomes the start, and the tween returns to where the
    // object was when it was called, here the origin.
    Tweens::LocalMove(b.transform(), {10, 0, 0}, 0.5f).From();
    EXPECT_EQ(b.transform().localPosition(), Vec3(10, 0, 0));  // jumps to the From value now
    engine::Color c = engine::Color::White();
    // The generic form reads and writes through the two callables, so the captured variable has to
    // outlive the tween.
    Tweens::To([&] { return c; }, [&](engine::Color v) { c = v; }, engine::Color::Black(), 0.5f);
    engine::Color tint = engine::Color::Hex(0x336699, 1.0f);
    Tweens::Fade(
        a, [&] { return tint; }, [&](engine::Color v) { tint = v; }, 0.0f, 0.5f);
    // All four tweens last 0.5 s and end on this fifth frame. Fade must change the alpha and leave
    // the colour channels as they were, which the last check compares.
    Frames(5);
    EXPECT_EQ(a.transform().position(), Vec3(1, 3, 1));
    EXPECT_EQ(b.transform().localPosition(), Vec3(0, 0, 0));
    EXPECT_EQ(c, engine::Color::Black());
    EXPECT_EQ(tint, engine::Color::Hex(0x336699, 0.0f));
}

TEST_F(TweenTest, RotateModes) {
    struct Case {
        RotateMode mode;
        Vec3 to;
        bool relative;
        float halfYaw;  // local yaw at half time, degrees in [0, 360)
    };
    // Fast takes the short way to 270, which is -90, so half way is -45 or 315. FastBeyond360
    // turns the full angle, so half of 270 is 135 and half of 720 is 360, which reads as 0. The
    // relative Fast turn of 90 passes 45.
    const Case cases[] = {{RotateMode::Fast, {0, 270, 0}, false, 315.0f},
                          {RotateMode::FastBeyond360, {0, 270, 0}, false, 135.0f},
                          {RotateMode::FastBeyond360, {0, 720, 0}, true, 0.0f},
                          {RotateMode::Fast, {0, 90, 0}, true, 45.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to.y);
        GameObject& go = Make();
        Tween t = Tweens::LocalRotate(go.transform(), c.to, 1.0f, c.mode)
                      .SetEase(Ease::Linear)
                      .SetRelative(c.relative);
        // Two full turns read as 0 at half time, the same as no turn at all. The sample at a
        // quarter, 720 / 4 = 180, tells the two apart.
        float quarter = -1.0f;
        t.OnUpdate([&] {
            // Elapsed is a sum of float steps, so the frame at 0.25 s is found with a tolerance
            // and not by equality.
            if (std::fabs(t.Elapsed() - 0.25f) < 1e-3f)
                quarter = go.transform().localEulerAngles().y;
        });
        Frames(10, 0.05f);
        const float yaw = go.transform().localEulerAngles().y;
        // Compares angles across the 0/360 seam. A yaw of 359.98 against 0 becomes fmod(899.98,
        // 360) = 179.98, close to 180, where a plain difference would be off by almost a full
        // turn.
        EXPECT_NEAR(std::fmod(yaw + 360.0f - c.halfYaw + 180.0f, 360.0f), 180.0f, 0.05f);
        if (c.relative && c.to.y == 720.0f) {
            EXPECT_NEAR(quarter, 180.0f, 0.05f);
        }
        Frames(10, 0.05f);
        const engine::Quat end = engine::EulerToQuat(c.to);
        // A quaternion and its negation describe the same rotation, so the absolute dot product is
        // compared with 1.
        EXPECT_NEAR(std::fabs(glm::dot(go.transform().localRotation(), end)), 1.0f, 1e-5f);
    }
}

// ---- targets -----------------------------------------------------------------------------------

TEST_F(TweenTest, KillByTargetWithAndWithoutCompleting) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        GameObject& go = Make("go");
        GameObject& other = Make("other");
        std::vector<std::string> log;
        Tweens::MoveX(go.transform(), 10, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
            log.push_back("move");
        });
        Tweens::Scale(go.transform(), 3.0f, 1.0f).OnComplete([&] { log.push_back("scale"); });
        Tweens::DelayedCall(1.0f, [&] { log.push_back("call"); }).SetTarget(go);
        // A control on another object, which must go on running after the kill.
        Tweens::MoveX(other.transform(), 10, 1.0f).SetEase(Ease::Linear);
        Frames(5);
        EXPECT_TRUE(Tweens::IsTweening(go));
        // Killing by GameObject also reaches the tweens on its transform: the move, the scale and
        // the delayed call bound to the object itself make three.
        EXPECT_EQ(Tweens::Kill(go, complete), 3);
        EXPECT_FALSE(Tweens::IsTweening(go));
        if (complete) {
            // Forced completions follow creation order, just as natural ones do within a frame.
            EXPECT_EQ(log, (std::vector<std::string>{"move", "scale", "call"}));
            EXPECT_EQ(go.transform().position().x, 10.0f);
            EXPECT_EQ(go.transform().localScale(), Vec3(3));
        } else {
            EXPECT_TRUE(log.empty());
            EXPECT_NEAR(go.transform().position().x, 5.0f, 1e-4f);
        }
        Frames(10);
        // With completion, each callback ran during the kill and must not run again; without it,
        // none may run later.
        EXPECT_EQ(log.size(), complete ? 3u : 0u);
        EXPECT_EQ(other.transform().position().x, 10.0f);  // untouched by the kill
    }
}

TEST_F(TweenTest, KillByTransformLeavesTheGameObjectsOtherTweens) {
    GameObject& go = Make();
    bool called = false;
    Tweens::MoveX(go.transform(), 10, 1.0f);
    Tweens::DelayedCall(0.3f, [&] { called = true; }).SetTarget(go);
    // The match is narrower in this direction: naming the transform hits the move but not the
    // delayed call, whose target is the GameObject.
    EXPECT_EQ(Tweens::Kill(go.transform()), 1);
    Frames(3);
    EXPECT_TRUE(called);
    // The kill came before the first frame, so the move never wrote a value.
    EXPECT_EQ(go.transform().position().x, 0.0f);
}

// An empty component, needed so that a tween can have a component as its target and lose it while
// the GameObject remains.
struct Holder : engine::Component {};

TEST_F(TweenTest, DestroyedTargetEndsQuietly) {
    GameObject& go = Make();
    Holder& h = Make("holder").AddComponent<Holder>();
    int updates = 0;
    int completions = 0;
    Tweens::MoveX(go.transform(), 10, 1.0f).OnUpdate([&] { ++updates; }).OnComplete([&] {
        ++completions;
    });
    Tweens::DelayedCall(0.5f, [&] { ++completions; }).SetTarget(go);
    // The trailing pointer binds this value tween to the component, since a plain number has no
    // target of its own.
    Tweens::Value(
        0, 1, 1.0f, [&](float) { ++updates; }, &h)
        .OnComplete([&] { ++completions; });
    Frames(3);
    // Three frames with two increments each: one from the move's update callback and one from the
    // value tween's setter.
    EXPECT_EQ(updates, 6);
    engine::Destroy(go);
    engine::Destroy(h);
    // Runs past both the 0.5 s call and the 1 s tweens, so a completion that survived its target
    // would show up here.
    Frames(10);
    EXPECT_EQ(updates, 6);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(Tweens::Count(), 0u);
}

// ---- jump and shake ----------------------------------------------------------------------------

TEST_F(TweenTest, JumpRisesByItsPowerAndLandsOnTheEnd) {
    for (const int jumps : {1, 3}) {
        SCOPED_TRACE(jumps);
        GameObject& go = Make();
        go.transform().SetPosition({1, 0, 0});
        std::vector<float> ys;
        Tween t = Tweens::Jump(go.transform(), {4, 3, 6}, 2.0f, jumps, 1.2f).SetEase(Ease::Linear);
        t.OnUpdate([&] { ys.push_back(go.transform().position().y); });
        // 36 frames of 1/30 s are exactly 1.2 s. Each frame records one height, the last of them
        // on the landing.
        Frames(36, 1.0f / 30.0f);
        ASSERT_EQ(ys.size(), 36u);
        EXPECT_EQ(go.transform().position(), Vec3(4, 3, 6));
        // Above the straight path by at most the power, reaching it once per hop.
        int peaks = 0;
        for (std::size_t i = 0; i < ys.size(); ++i) {
            // Height of the straight line from y = 0 to y = 3 at the time of this sample. What
            // remains after subtracting it is the hop alone.
            const float base = 3.0f * static_cast<float>(i + 1) / 36.0f;
            const float hop = ys[i] - base;
            EXPECT_GE(hop, -1e-4f);
            EXPECT_LE(hop, 2.0f + 1e-4f);
            // The middle of each hop falls on a frame: frame 18 for one jump, and frames 6, 18 and
            // 30 for three hops of 12 frames. The tight margin keeps the neighbouring samples from
            // counting as peaks as well.
            if (hop > 2.0f - 1e-3f) ++peaks;
        }
        EXPECT_EQ(peaks, jumps);
    }
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsExactlyToTheStart) {
    for (const bool snapping : {false, true}) {
        SCOPED_TRACE(snapping);
        GameObject& go = Make();
        // The fractional start shows that snapping rounds the offset and not the position: x moves
        // by whole units away from 3.25.
        const Vec3 start(3.25f, 4.5f, 5.0f);
        go.transform().SetLocalPosition(start);
        float maxDisplacement = 0.0f;
        bool withinStrength = true;
        bool snapped = true;
        Tween t = Tweens::ShakePosition(go.transform(), 0.5f, {1, 2, 0}, 20, 90, snapping);
        t.OnUpdate([&] {
            const Vec3 d = go.transform().localPosition() - start;
            maxDisplacement = std::max(maxDisplacement, glm::length(d));
            // Strength is a limit per axis, and an axis with strength 0 must not move at all,
            // hence the exact comparison for z.
            withinStrength = withinStrength && std::fabs(d.x) <= 1.0f + 1e-4f &&
                             std::fabs(d.y) <= 2.0f + 1e-4f && d.z == 0.0f;
            snapped = snapped && d.x == std::round(d.x) && d.y == std::round(d.y);
        });
        Frames(30, 1.0f / 60.0f);
        EXPECT_TRUE(t.IsComplete());
        // Shows that the shake really moved the object; the limits above would also hold for one
        // standing still.
        EXPECT_GT(maxDisplacement, 0.5f);
        EXPECT_TRUE(withinStrength);
        if (snapping) {
            EXPECT_TRUE(snapped);
        }
        EXPECT_EQ(go.transform().localPosition(), start);
    }
}

// Shakes and punches keep their documented default ease, Linear, whatever the tween default:
// with no randomness a shake reaches each of its vibration points on an even beat of time, and
// a punch follows sin(pi t)(1 - t) in plain time.
TEST_F(TweenTest, ShakesAndPunchesDefaultToALinearEase) {
    // Vibrato 9 over 1 s: 9 points between the two rests, one every 0.1 s.
    GameObject& shaken = Make("shaken");
    GameObject& turned = Make("turned");
    // Both shakes run with a randomness of 0, so the size of each swing can be predicted.
    Tweens::ShakePosition(shaken.transform(), 1.0f, {2, 0, 0}, 9, 0.0f, false, true);
    Tweens::ShakeRotation(turned.transform(), 1.0f, {20, 0, 0}, 9, 0.0f, false, true);
    for (int k = 1; k <= 9; ++k) {
        Frames(1, 0.1f);
        // The swing fades from full strength at the first point, 9/9, to one ninth at the last.
        // For a strength of 2 that is 2.0 at 0.1 s and about 0.22 at 0.9 s.
        const float fade = static_cast<float>(10 - k) / 9.0f;
        // The sign is left out because successive points may lie on either side of the rest
        // position.
        EXPECT_NEAR(std::fabs(shaken.transform().localPosition().x), 2.0f * fade, 1e-3f) << k;
        const float degrees = glm::degrees(glm::angle(turned.transform().localRotation()));
        EXPECT_NEAR(degrees, 20.0f * fade, 1e-2f) << k;
    }

    GameObject& punched = Make("punched");
    GameObject& popped = Make("popped");
    popped.transform().SetLocalScale(Vec3(1));
    Tweens::PunchPosition(punched.transform(), {1, 0, 0}, 1.0f, 1, 1.0f);
    Tweens::PunchScale(popped.transform(), {1, 1, 1}, 1.0f, 1, 1.0f);
    for (int k = 1; k <= 3; ++k) {
        Frames(1, 0.25f);
        const float t = 0.25f * static_cast<float>(k);
        // Gives about 0.530, 0.5 and 0.177 at the three samples. Under OutQuad the first would be
        // about 0.552, well outside the tolerance, so a wrong default ease is noticed.
        const float w = std::sin(engine::Mathf::PI * t) * (1.0f - t);
        EXPECT_NEAR(punched.transform().localPosition().x, w, 1e-4f) << t;
        EXPECT_NEAR(popped.transform().localScale().y, 1.0f + w, 1e-4f) << t;
    }
}

TEST_F(TweenTest, ShakeRotationReturnsAndIsRepeatableForASeed) {
    auto run = [&](std::vector<float>& trace) {
        // Seeding again at the start of each run puts the shared generator in the same state, so
        // both runs draw the same numbers.
        engine::Random::Cosmetic().Seed(7);
        GameObject& go = Make();
        const engine::Quat start = engine::EulerToQuat({0, 45, 0});
        go.transform().SetLocalRotation(start);
        Tweens::ShakeRotation(go.transform(), 0.4f, {1, 1, 0}, 90).OnUpdate([&] {
            trace.push_back(go.transform().localRotation().x);
        });
        Frames(12, 1.0f / 30.0f);
        EXPECT_NEAR(std::fabs(glm::dot(go.transform().localRotation(), start)), 1.0f, 1e-6f);
    };
    std::vector<float> a, b;
    run(a);
    run(b);
    // Exact equality of the recorded floats, since the same seed and the same frame steps must
    // repeat the same arithmetic.
    EXPECT_EQ(a, b);
    EXPECT_NE(a.front(), a[5]);  // it did move
}

// ---- sequences ---------------------------------------------------------------------------------

TEST_F(TweenTest, SequencePlaysStepsInOrderAndJoinsInParallel) {
    // The move along x and the joined scale share 0 to 0.5 s, the callback sits at 0.5 s, and the
    // move along y fills 0.5 to 1.0 s.
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    std::vector<std::string> log;
    engine::Sequence s = Tweens::Sequence();
    s.Append(Tweens::MoveX(a.transform(), 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
         log.push_back("a1");
     }))
        .Join(Tweens::ScaleX(b.transform(), 2, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
            log.push_back("b");
        }))
        .AppendCallback([&] { log.push_back("cb"); })
        .Append(Tweens::MoveY(a.transform(), 1, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
            log.push_back("a2");
        }))
        .OnComplete([&] { log.push_back("done"); });
    // The joined tween runs beside the step before it and adds no length, so two steps of 0.5 s
    // give 1 s.
    EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
    EXPECT_EQ(Tweens::Count(), 1u);  // the nested tweens are not run on their own
    Frames(3);
    EXPECT_NEAR(a.transform().position().x, 0.6f, 1e-4f);  // driven once, not also on its own
    EXPECT_NEAR(b.transform().localScale().x, 1.6f, 1e-4f);
    EXPECT_EQ(a.transform().position().y, 0.0f);
    Frames(2);
    // At the shared boundary, the completions of the finished steps come before the callback
    // appended after them.
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b", "cb"}));
    Frames(3);
    EXPECT_NEAR(a.transform().position().y, 0.6f, 1e-4f);
    Frames(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b", "cb", "a2", "done"}));
    EXPECT_EQ(a.transform().position(), Vec3(1, 1, 0));
    EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceLoopsAndInsert) {
    struct Case {
        LoopType type;
        float x;  // at 1.2 s
        float endX;
    };
    // At 1.2 s, Restart is 0.2 s into its second pass, so x is 0.2 / 0.5 = 0.4. Yoyo plays the
    // same moment backward, at 0.8 s of the timeline, where the second step has gone 0.6 of the
    // way from 1 to 3, giving 2.2.
    const Case cases[] = {{LoopType::Restart, 0.4f, 3.0f}, {LoopType::Yoyo, 2.2f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        GameObject& go = Make();
        float inserted = -1.0f;
        int callbacks = 0;
        engine::Sequence s =
            Tweens::Sequence()
                .Append(Tweens::MoveX(go.transform(), 1, 0.5f).SetEase(Ease::Linear))
                .Append(Tweens::MoveX(go.transform(), 3, 0.5f).SetEase(Ease::Linear))
                .Insert(
                    0.25f,
                    Tweens::Value(0, 1, 0.5f, [&](float v) { inserted = v; }).SetEase(Ease::Linear))
                .InsertCallback(0.5f, [&] { ++callbacks; })
                .SetLoops(2, c.type);
        Frames(5);
        // Inserted at 0.25 s, the value tween has run 0.25 of its 0.5 s, whatever the appended
        // steps are doing.
        EXPECT_NEAR(inserted, 0.5f, 1e-4f);
        Frames(7);
        EXPECT_NEAR(go.transform().position().x, c.x, 1e-4f);
        Frames(8);
        EXPECT_FLOAT_EQ(go.transform().position().x, c.endX);
        // The inserted callback fires on each forward pass and stays silent when Yoyo plays the
        // timeline backward.
        EXPECT_EQ(callbacks, c.type == LoopType::Restart ? 2 : 1);
        EXPECT_TRUE(s.IsComplete());
    }
}

TEST_F(TweenTest, NestedSequenceRewindsWithItsRestartingParent) {
    GameObject& go = Make();
    engine::Transform& t = go.transform();
    int innerDone = 0;
    int outerDone = 0;
    // Takes 0.4 s, the first half of a parent pass of 0.8 s.
    engine::Sequence inner = Tweens::Sequence()
                                 .Append(Tweens::MoveX(t, 1, 0.2f).SetEase(Ease::Linear))
                                 .Append(Tweens::MoveX(t, 2, 0.2f).SetEase(Ease::Linear))
                                 .OnComplete([&] { ++innerDone; });
    Tweens::Sequence()
        .Append(inner)
        .Append(Tweens::MoveX(t, 5, 0.4f).SetEase(Ease::Linear))
        .SetLoops(2)
        .OnComplete([&] { ++outerDone; });
    // Pairs hold frames to advance, not absolute frames. They land on 0.1, 0.3, 0.6, 0.9 and 1.1
    // s. The last two are 0.1 and 0.3 s into the second pass and must repeat the first two values,
    // so the inner moves have to start from 0 and 1 again and not from the 5 where the first pass
    // ended.
    const std::pair<int, float> checkpoints[] = {
        {1, 0.5f}, {2, 1.5f}, {3, 3.5f}, {3, 0.5f}, {2, 1.5f}};
    for (const auto& [frames, x] : checkpoints) {
        Frames(frames);
        EXPECT_NEAR(t.position().x, x, 1e-4f) << "at " << engine::Time::time();
    }
    // Reaches 1.8 s, past the end of the second pass at 1.6 s.
    Frames(7);
    EXPECT_EQ(t.position().x, 5.0f);
    EXPECT_EQ(innerDone, 2);  // once per pass of the parent
    EXPECT_EQ(outerDone, 1);
}

TEST_F(TweenTest, KillByTargetReachesIntoSequences) {
    GameObject& a = Make("a");
    GameObject& b = Make("b");
    Tweens::Sequence()
        .Append(Tweens::MoveX(a.transform(), 10, 1.0f).SetEase(Ease::Linear))
        .Join(Tweens::MoveX(b.transform(), 10, 1.0f).SetEase(Ease::Linear));
    Frames(3);
    // Counts the nested tween that was hit, not the sequence holding it, which plays on and brings
    // the other object to 10.
    EXPECT_EQ(Tweens::Kill(a), 1);
    Frames(7);
    EXPECT_NEAR(a.transform().position().x, 3.0f, 1e-4f);
    EXPECT_EQ(b.transform().position().x, 10.0f);
}

TEST_F(TweenTest, SequenceRefusesTweensAfterItStarts) {
    GameObject& go = Make();
    // An interval without tweens keeps the sequence alive for 1 s, long enough to be caught
    // running.
    engine::Sequence s = Tweens::Sequence().AppendInterval(1.0f);
    Frames(1);
    Tween late = Tweens::MoveX(go.transform(), 5, 0.1f);
    s.Append(late);
    // A late Append is reported in the log and does not throw, and the sequence does not take the
    // tween over.
    EXPECT_TRUE(engine::Log::Contains("already playing"));
    Frames(1);
    EXPECT_EQ(go.transform().position().x, 5.0f);  // plays on its own instead
}

// ---- time --------------------------------------------------------------------------------------

TEST_F(TweenTest, UnscaledDelayedCallRunsWhileTimeScaleIsZero) {
    engine::Time::SetTimeScale(0.0f);
    GameObject& go = Make();
    int unscaled = 0;
    int scaled = 0;
    // The final true makes this call count real frame time, so it fires after three frames
    // although scaled time stands still.
    Tweens::DelayedCall(
        0.3f, [&] { ++unscaled; }, true);
    Tweens::DelayedCall(0.3f, [&] { ++scaled; });
    Tweens::MoveX(go.transform(), 10, 1.0f);
    Frames(2);
    EXPECT_EQ(unscaled, 0);
    Frames(1);
    EXPECT_EQ(unscaled, 1);
    Frames(10);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(go.transform().position().x, 0.0f);
    // Scaled tweens gathered no time while the scale was 0, so the call still needs its full 0.3
    // s, three frames from here.
    engine::Time::SetTimeScale(1.0f);
    Frames(3);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(unscaled, 1);
}

TEST_F(TweenTest, KillAllAndCompletingAnInfiniteTween) {
    GameObject& go = Make();
    int completions = 0;
    Tweens::MoveX(go.transform(), 10, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Yoyo)
        .OnComplete([&] { ++completions; });
    Tweens::DelayedCall(5.0f, [&] { ++completions; });
    Frames(13);  // second loop, going back
    // Both tweens are counted and both completions fire, even though one loops without end and the
    // other still had 3.7 s to wait.
    EXPECT_EQ(Tweens::KillAll(true), 2);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(go.transform().position().x, 0.0f);  // the end of its current (backward) loop
    EXPECT_EQ(Tweens::Count(), 0u);
}

}  // namespace
