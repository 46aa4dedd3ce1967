/*
 * Checks two coin effects by stepping frames of a fixed length and watching which child objects
 * appear, move and vanish. The first effect sends icons from a start point to a counter on a
 * canvas and reports each landing to a listener. The second, CoinEffect_Midpath, starts when its
 * object is enabled, shows one coin per start point and then destroys itself. Both fixtures find
 * the flying objects by name among the effect's children. Times are compared with a tolerance of
 * about one frame, because a change can only be seen at a frame's end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "economy/CoinEffect_Midpath.h"
#include "economy/ParticleCollectionEffect.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::ui::RectOf;
using engine::ui::RectTransform;

constexpr float kDt = 1.0f / 30.0f;

// A 1080x1920 canvas on a screen of the same size, a camera at the origin looking along +Z, an
// effect stretched over the canvas and a counter up in the right corner.
class ParticleCollectionEffectTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1080, 1920);
        // A fixed seed makes the draws from this stream the same on each run.
        engine::Random::Cosmetic().Seed(7);
        GameObject& cam = GameObject::Create("Main Camera");
        cam.tag = "MainCamera";
        camera = &cam.AddComponent<engine::Camera>();
        engine::Templates::Register("TestIcon", []() -> GameObject& {
            GameObject& icon = engine::ui::CreateUiObject("TestIcon", nullptr);
            RectOf(icon).sizeDelta = {40, 40};
            return icon;
        });
        GameObject& canvasGo = engine::ui::CreateUiObject("Canvas", nullptr);
        auto& canvas = canvasGo.AddComponent<engine::ui::Canvas>();
        GameObject& fxGo = engine::ui::CreateUiObject("Effect", &canvasGo.transform());
        RectOf(fxGo).StretchToParent();
        fx = &fxGo.AddComponent<ParticleCollectionEffect>();
        fx->particleTemplate = "TestIcon";
        fx->canvas = canvas;
        fx->fromPosition = RectOf(engine::ui::CreateUiObject("From", &fxGo.transform()));
        target = &RectOf(engine::ui::CreateUiObject("Counter", &canvasGo.transform()));
        target->anchoredPosition = {400, 800};
        fx->targetPosition = target;
        fx->onIconArrived.AddListener([this] {
            // Counts landings; the loop below separately counts those that had an icon on the
            // counter at that moment.
            ++arrivals;
            // The icon sits exactly on the counter when it lands.
            for (const GameObject* icon : Icons()) {
                if (icon->transform().position() == target->transform().position()) {
                    ++onTarget;
                    // Stops at the first match, so one landing adds at most one and onTarget
                    // cannot exceed arrivals.
                    break;
                }
            }
        });
    }

    // Collects the live icons in child order. The name test leaves out the "From" object, which is
    // also a child of the effect, and destroyed icons are skipped even if they are still attached.
    std::vector<GameObject*> Icons() const {
        std::vector<GameObject*> out;
        for (engine::Transform* c : fx->transform().children())
            if (c->gameObject().name == "TestIcon" && !c->gameObject().destroyed())
                out.push_back(&c->gameObject());
        return out;
    }

    engine::Camera* camera = nullptr;
    ParticleCollectionEffect* fx = nullptr;
    RectTransform* target = nullptr;
    int arrivals = 0;
    int onTarget = 0;
};

TEST_F(ParticleCollectionEffectTest, WorldPointsMapToCanvasPointsFromTheCentre) {
    // The centre of the view is the canvas centre; a quarter of the view to the right is a
    // quarter of the canvas width.
    EXPECT_LT(glm::length(fx->WorldToCanvasPoint({0, 0, 10})), 1e-3f);
    // Measured from the centre, this is (0.75 - 0.5) * 1080 = 270 to the right and (0.25 - 0.5) *
    // 1920 = -480, so below the centre.
    const Vec3 vp{0.75f, 0.25f, 10.0f};
    const Vec3 world = camera->ScreenToWorldPoint(camera->ViewportToScreenPoint(vp));
    const Vec2 p = fx->WorldToCanvasPoint(world);
    EXPECT_NEAR(p.x, 270.0f, 0.5f);
    EXPECT_NEAR(p.y, -480.0f, 0.5f);

    fx->DisplayEffectUsingWorldPosition(world, 1, 0.0f);
    EXPECT_NEAR(fx->fromPosition->anchoredPosition.x, 270.0f, 0.5f);
    EXPECT_NEAR(fx->fromPosition->anchoredPosition.y, -480.0f, 0.5f);
    Frames(1);
    ASSERT_EQ(Icons().size(), 1u);
    EXPECT_NEAR(RectOf(*Icons()[0]).anchoredPosition.x, 270.0f, 0.5f);
}

TEST_F(ParticleCollectionEffectTest, ThreeIconsLeaveATenthApartPopInAndLandOnTheCounter) {
    fx->DisplayEffectUsingWorldPosition({0, 0, 10}, 3, 0.1f);
    // The first icon counts as in flight as soon as the call returns, before a frame has run; the
    // others wait their turn.
    EXPECT_EQ(fx->iconsInFlight(), 1);
    std::vector<double> bornAt;
    std::size_t seen = 0;
    // Twelve frames make 0.4 s, enough for departures at 0, 0.1 and 0.2 s and for the first icon
    // to finish its pop, yet too short for one to land.
    for (int i = 0; i < 12; ++i) {
        Frames(1, kDt);
        const auto icons = Icons();
        // Only icons beyond those already seen are new. This relies on new icons being appended
        // and on none leaving during the loop.
        for (std::size_t k = seen; k < icons.size(); ++k) {
            bornAt.push_back(engine::Time::timeAsDouble());
            // Born tiny at the start point.
            EXPECT_NEAR(icons[k]->transform().localScale().x, 0.01f, 1e-4f);
            EXPECT_LT(glm::length(RectOf(*icons[k]).anchoredPosition), 1e-3f);
        }
        seen = std::max(seen, icons.size());
    }
    ASSERT_EQ(bornAt.size(), 3u);
    EXPECT_NEAR(bornAt[1] - bornAt[0], 0.1, kDt + 1e-4);
    EXPECT_NEAR(bornAt[2] - bornAt[0], 0.2, kDt + 1e-4);
    // Full size after the 0.2 s pop.
    EXPECT_NEAR(Icons()[0]->transform().localScale().x, 1.0f, 1e-4f);

    // About timeToReach after the pop each lands exactly on the counter and goes the next frame.
    Frames(27, kDt);  // 1.3 s after the first icon left
    EXPECT_GE(arrivals, 1);
    // Now 54 frames, or 1.8 s, have passed, which leaves room for the third icon that started 0.2
    // s after the first.
    Frames(15, kDt);
    EXPECT_EQ(arrivals, 3);
    EXPECT_EQ(onTarget, 3);
    EXPECT_TRUE(Icons().empty());
    EXPECT_EQ(fx->iconsInFlight(), 0);
}

TEST_F(ParticleCollectionEffectTest, IconsCloseInFasterAndFollowAMovingCounter) {
    // (540, 960) is half of the 1080x1920 screen, so the icon starts at the middle of the canvas.
    fx->DisplayEffectUIPosition(Vec3(540, 960, 0), 1, 0.0f);  // the screen centre
    Frames(8, kDt);                                           // past the pop
    ASSERT_EQ(Icons().size(), 1u);
    GameObject* icon = Icons()[0];
    std::vector<float> gaps;
    for (int i = 0; i < 20 && !icon->destroyed(); ++i) {
        // The gap is taken before the frame runs, so neighbouring entries are exactly one step
        // apart.
        gaps.push_back(glm::length(icon->transform().position() - target->transform().position()));
        Frames(1, kDt);
    }
    // The comparison below reads gaps[5]. A smaller ratio means a bigger share covered: going from
    // 100 to 90 gives 0.9, from 50 to 30 gives 0.6.
    ASSERT_GE(gaps.size(), 6u);
    // Each step covers a growing share of what is left.
    EXPECT_GT(gaps[1] / gaps[0], gaps[5] / gaps[4]);
    // The counter jumps to the other side while the icon is under way. It can only land on target
    // if the effect reads the counter's position during the flight, not just at the start.
    target->anchoredPosition = {-400, 800};
    Frames(30, kDt);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(onTarget, 1);
}

TEST_F(ParticleCollectionEffectTest, AMissingIconTemplateOrCounterEndsTheFlightQuietly) {
    fx->particleTemplate = "NoSuchIcon";
    fx->DisplayEffectWithStaticPositionDemo();
    Frames(3, kDt);
    EXPECT_EQ(fx->iconsInFlight(), 0);
    EXPECT_TRUE(engine::Log::Contains("no icon template named \"NoSuchIcon\""));

    fx->particleTemplate = "TestIcon";
    fx->DisplayEffectWithStaticPositionDemo();
    // A third of a second puts icons in the air, so the counter disappears during the flight and
    // not before it.
    Frames(10, kDt);
    engine::Destroy(target->gameObject());
    Frames(3, kDt);
    EXPECT_EQ(fx->iconsInFlight(), 0);
    EXPECT_TRUE(Icons().empty());
    // Icons that lose their counter are removed without being reported as landed.
    EXPECT_EQ(arrivals, 0);
}

// ---- the mid-path coin burst ----------------------------------------------------------------

class CoinEffectMidpathTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Templates::Register("TestCoin",
                                    []() -> GameObject& { return GameObject::Create("TestCoin"); });
    }
    // The time scale is global and one test halves it, so it is put back for whatever runs next.
    void TearDown() override { engine::Time::SetTimeScale(1.0f); }

    // Builds the effect with its start points at x = 0, 2, 4 and so on, and the end at (0, 10, 0).
    // The root stays inactive until everything is assigned, because enabling it starts the burst.
    // The returned reference is valid only while the effect lives.
    CoinEffect_Midpath& Build(int starts) {
        GameObject& root = GameObject::Create("CoinEffect");
        root.SetActive(false);
        auto& fx = root.AddComponent<CoinEffect_Midpath>();
        fx.CoinImage = "TestCoin";
        GameObject& positions = GameObject::Create("Positions", &root.transform());
        for (int i = 0; i < starts; ++i)
            GameObject::Create("Start", &positions.transform())
                .transform()
                .SetPosition({static_cast<float>(i) * 2.0f, 0, 0});
        fx.Positions = positions;
        GameObject& end = GameObject::Create("End", &root.transform());
        end.transform().SetPosition({0, 10, 0});
        fx.EndPosition = end;
        // Kept as a Ref so that tests can ask whether the effect still exists after it has removed
        // itself.
        effect = root;
        root.SetActive(true);  // enabling starts the burst
        return fx;
    }

    std::vector<GameObject*> Coins() const {
        std::vector<GameObject*> out;
        if (!effect) return out;
        for (engine::Transform* c : effect->transform().children())
            if (c->gameObject().name == "TestCoin" && !c->gameObject().destroyed())
                out.push_back(&c->gameObject());
        return out;
    }

    engine::Ref<GameObject> effect;
};

TEST_F(CoinEffectMidpathTest, CoinsFollowTheStartPointsThenTheEffectRemovesItself) {
    CoinEffect_Midpath& fx = Build(3);
    EXPECT_EQ(CoinEffect_Midpath::Instance, &fx);
    const float dt = 0.05f;
    std::vector<double> bornAt;
    std::vector<double> goneAt;
    std::size_t seen = 0;
    double effectGone = -1.0;
    int shown = 0;
    // Sixty frames cap the wait at 3 s, so an effect that never goes away fails the checks below
    // instead of hanging the test.
    for (int i = 0; i < 60 && effectGone < 0; ++i) {
        Frames(1, dt);
        const double now = engine::Time::timeAsDouble();
        // Must come before fx is used, since fx is destroyed together with the effect.
        if (!effect || effect->destroyed()) {
            effectGone = now;
            break;
        }
        shown = fx.coinsShown();
        const auto coins = Coins();
        // Live plus gone coins is the number ever born, so a rise above seen means births. When a
        // coin vanishes the total drops below seen, and the loop below records it as gone. A birth
        // and a loss in the same frame would cancel out, but the last birth comes near 1.05 s and
        // the first loss near 1.75 s.
        if (coins.size() + goneAt.size() > seen) {
            for (std::size_t k = seen; k < coins.size() + goneAt.size(); ++k) bornAt.push_back(now);
            seen = coins.size() + goneAt.size();
        }
        while (goneAt.size() + coins.size() < seen) goneAt.push_back(now);
    }
    ASSERT_EQ(bornAt.size(), 3u);
    EXPECT_NEAR(bornAt[0], 0.85, dt + 1e-3);
    EXPECT_NEAR(bornAt[2] - bornAt[0], 0.2, dt + 1e-3);
    ASSERT_EQ(goneAt.size(), 3u);
    EXPECT_NEAR(goneAt[0] - bornAt[0], 0.9, dt + 1e-3);
    // 0.75 s of waiting, 0.1 s for each of the three coins and 1.2 s at the end make 2.25 s.
    EXPECT_NEAR(effectGone, 0.75 + 0.3 + 1.2, dt + 1e-3);
    EXPECT_EQ(shown, 3);
    Frames(1);
    EXPECT_EQ(CoinEffect_Midpath::Instance, nullptr);
}

TEST_F(CoinEffectMidpathTest, TheCoinsMoveOnRealTimeWhateverTheTimeScale) {
    engine::Time::SetTimeScale(0.5f);
    Build(1);
    const float dt = 0.05f;
    GameObject* coin = nullptr;
    // The cap covers 3 s of real time and 1.5 s of game time, so the first coin, due at 0.85 s,
    // appears within it on either clock.
    for (int i = 0; i < 60 && !coin; ++i) {
        Frames(1, dt);
        if (!Coins().empty()) coin = Coins()[0];
    }
    ASSERT_NE(coin, nullptr);
    const Vec3 s = coin->transform().localScale();
    EXPECT_LT(s.x, 1.5f);  // growing from no width
    EXPECT_FLOAT_EQ(s.z, 1.5f);
    // On game time the coin would be less than halfway through its 0.9 s life here; on real time
    // it has already arrived at full width and is about to go.
    Frames(16, dt);  // 0.8 s of real time, 0.4 s of game time
    ASSERT_FALSE(coin->destroyed());
    EXPECT_NEAR(coin->transform().position().y, 10.0f, 1e-3f);
    EXPECT_NEAR(coin->transform().localScale().x, 1.5f, 1e-3f);
    Frames(2, dt);
    EXPECT_TRUE(Coins().empty());
}

TEST_F(CoinEffectMidpathTest, NoStartPointsShowsNoCoinAndStillRemovesTheEffect) {
    CoinEffect_Midpath& fx = Build(0);
    Frames(38, 0.05f);  // 1.9 s
    // Without coins the effect lasts 0.75 + 1.2 = 1.95 s, so it must still be there at 1.9 s and
    // be gone at 2.0 s.
    ASSERT_TRUE(effect);
    EXPECT_FALSE(effect->destroyed());
    EXPECT_EQ(fx.coinsShown(), 0);
    Frames(2, 0.05f);  // past 0.75 + 1.2 s
    EXPECT_TRUE(!effect || effect->destroyed());
}

}  // namespace
