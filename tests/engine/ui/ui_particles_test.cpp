#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiParticles.h"

namespace {

using namespace engine;
using namespace engine::ui;

// A 1080x1920 canvas on a 1080x1920 screen (one canvas unit is one pixel), a burst system
// stretched over it and a counter in the top right corner.
class UiParticlesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Screen::SetSize(1080, 1920);
        GameObject& canvasGo = CreateUiObject("Canvas", nullptr);
        canvasGo.AddComponent<Canvas>().sortingOrder = 100;
        GameObject& go = CreateUiObject("Burst", &canvasGo.transform());
        RectOf(go).StretchToParent();
        fx = &go.AddComponent<UiParticleSystem>();
        fx->drag = 0.0f;
        GameObject& counterGo = CreateUiObject("CoinCounter", &canvasGo.transform());
        counter = &RectOf(counterGo);
        counter->anchoredPosition = {400, 800};  // from the canvas centre
        counter->sizeDelta = {120, 60};
        arrivals = 0;
        fx->onParticleArrived.AddListener([this] { ++arrivals; });
    }
    void Frames(int n, float dt = 0.1f) { engine.RunFrames(n, dt); }
    Engine engine;
    UiParticleSystem* fx = nullptr;
    RectTransform* counter = nullptr;
    int arrivals = 0;
    const Vec2 centre{540, 960};
};

TEST_F(UiParticlesTest, ABurstFliesOutFallsAndDiesAtTheEndOfItsLife) {
    fx->startSpeed = 100.0f;
    fx->direction = 0.0f;  // to the right
    fx->spread = 0.0f;
    fx->gravity = 200.0f;
    fx->startLifetime = 1.0f;
    fx->Burst(4, centre + Vec2(-100, 0));
    ASSERT_EQ(fx->particleCount(), 4);
    Frames(5);  // 0.5 s
    for (const UiParticle& p : fx->particles()) {
        const Vec2 at = fx->ScreenPositionOf(p);
        EXPECT_NEAR(at.x, 540.0f - 100.0f + 50.0f, 1e-2f);
        // Euler steps of 0.1 s under 200 units/s^2: 0.1^2 * 200 * (1+2+3+4+5).
        EXPECT_NEAR(at.y, 960.0f - 30.0f, 1e-2f);
    }
    EXPECT_EQ(arrivals, 0);
    Frames(5);
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_FALSE(fx->IsAlive());

    // The pool is capped.
    fx->maxParticles = 10;
    fx->Burst(7);
    fx->Burst(7);
    EXPECT_EQ(fx->particleCount(), 10);
}

TEST_F(UiParticlesTest, TheAttractorPullsEveryParticleIntoTheCounterOnTime) {
    fx->attractor = counter;
    fx->attractDelay = 0.2f;
    fx->attractDuration = 0.5f;
    fx->startLifetime = 0.1f;  // the pull outlives any lifetime
    engine::Random::Cosmetic().Seed(3);
    fx->Burst(6, centre);
    Frames(2);  // 0.2 s: the pull begins now
    const Vec2 target = counter->screenRect().center();
    float before = 0.0f;
    for (const UiParticle& p : fx->particles())
        before = std::max(before, glm::length(fx->ScreenPositionOf(p) - target));
    Frames(2);
    ASSERT_EQ(fx->particleCount(), 6);
    for (const UiParticle& p : fx->particles())
        EXPECT_LT(glm::length(fx->ScreenPositionOf(p) - target), before);
    // The counter moves during the flight (a layout, a tween): the coins follow it.
    counter->anchoredPosition = {-400, 800};
    Frames(2);
    EXPECT_EQ(arrivals, 0);
    Frames(1);  // 0.7 s: all land
    EXPECT_EQ(arrivals, 6);
    EXPECT_EQ(fx->particleCount(), 0);
    Frames(3);
    EXPECT_EQ(arrivals, 6);
}

TEST_F(UiParticlesTest, ParticlesRunWhileTheGameIsPausedAndGoFreeWhenTheTargetGoes) {
    fx->attractor = counter;
    fx->attractDelay = 0.1f;
    fx->attractDuration = 1.0f;
    fx->startLifetime = 0.5f;
    engine::Time::SetTimeScale(0.0f);
    fx->Burst(3);
    Frames(3);
    ASSERT_EQ(fx->particleCount(), 3);
    EXPECT_TRUE(fx->particles().front().attracted);
    counter->gameObject().SetActive(false);  // the counter is hidden mid-flight
    Frames(1);
    EXPECT_FALSE(fx->particles().front().attracted);
    Frames(2);  // past their own lifetime: gone, none landed
    EXPECT_EQ(fx->particleCount(), 0);
    EXPECT_EQ(arrivals, 0);
    engine::Time::SetTimeScale(1.0f);

    // On scaled time they wait for the game.
    fx->useUnscaledTime = false;
    engine::Time::SetTimeScale(0.0f);
    fx->Burst(2);
    Frames(10);
    EXPECT_EQ(fx->particleCount(), 2);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(UiParticlesTest, TheSystemTakesNoTouchesAndGrowsOrFadesOverALife) {
    fx->Burst(1);
    EXPECT_TRUE(EventSystem::current() == nullptr ||
                EventSystem::current()->RaycastAll(centre).empty());
    EXPECT_FALSE(fx->HitTest(centre));
    fx->startSize = 40.0f;
    fx->endSizeFactor = 0.0f;
    fx->fadeColor = true;
    fx->color = Color::White();
    fx->endColor = Color::Clear();
    fx->startLifetime = 1.0f;
    fx->Clear();
    fx->Burst(1);
    Frames(5);
    ASSERT_EQ(fx->particleCount(), 1);
    EXPECT_NEAR(fx->SizeOf(fx->particles()[0]), 20.0f, 1e-3f);
    EXPECT_NEAR(fx->ColorOf(fx->particles()[0]).a, 0.5f, 1e-3f);
}

}  // namespace
