/*
 * Checks the components that remove or change particle objects, and the manager that clones
 * effects from templates. The tests step the engine in frames of fixed length and watch weak
 * references, which turn false once their object is destroyed, so lifetimes can be compared with
 * sums of frame times. The manager tests register a "spark" template before each test and reach
 * the manager through the fixture.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/ParticleSystem.h"
#include "engine/scene/Templates.h"
#include "presentation/EffectManager.h"
#include "presentation/ParticleCleanup.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class EffectsTest : public EngineTest {
  protected:
    // Templates are shared by the whole process, so a "spark" left registered would reach the next
    // test.
    void TearDown() override { engine::Templates::Clear(); }

    // A short burst: emits for `duration` s, each particle lives `lifetime` s.
    static engine::ParticleSystem& Burst(engine::GameObject& go, float duration, float lifetime,
                                         bool loop = false) {
        auto& ps = go.AddComponent<engine::ParticleSystem>();
        ps.looping = loop;
        ps.duration = duration;
        ps.startLifetime = lifetime;
        ps.rateOverTime = 50.0f;
        return ps;
    }

    // Frames of 0.05 s until `ref` is gone; returns the seconds that took (or -1 past `limit`).
    float SecondsUntilGone(const engine::Ref<engine::GameObject>& ref, float limit) {
        float t = 0.0f;
        while (ref && t < limit) {
            Frames(1, 0.05f);
            t += 0.05f;
        }
        // -1 cannot be mistaken for a time, and it fails the callers' lower bound.
        return ref ? -1.0f : t;
    }
};

TEST_F(EffectsTest, ParticleAutoDestroyEndsWhenTheSystemDies) {
    auto& go = engine::GameObject::Create("burst");
    auto& ps = Burst(go, 0.3f, 0.2f);
    go.AddComponent<ParticleAutoDestroy>();
    engine::Ref<engine::ParticleSystem> psRef(ps);
    engine::Ref<engine::GameObject> ref(go);

    // The system emits for 0.3 s and its last particle lives 0.2 s more; the check runs every
    // 0.1 s, so the object goes within a check of the system's death and never before it.
    bool sawAliveWithObject = false;
    float t = 0.0f;
    while (ref && t < 3.0f) {
        // `psRef` is tested first because the system goes together with its object.
        if (psRef && psRef->IsAlive(true)) sawAliveWithObject = true;
        Frames(1, 0.05f);
        t += 0.05f;
    }
    EXPECT_TRUE(sawAliveWithObject);
    EXPECT_FALSE(ref);
    // 0.3 s of emission plus 0.2 s of life make 0.5 s; the small tolerance covers rounding in the
    // summed frame times. The upper bound leaves room for one check interval and a few frames.
    EXPECT_GE(t, 0.5f - 1e-3f);
    EXPECT_LE(t, 0.75f);
}

TEST_F(EffectsTest, ParticleAutoDestroyWaitsForALoopingSystemToBeStopped) {
    auto& go = engine::GameObject::Create("loop");
    auto& ps = Burst(go, 0.5f, 0.2f, true);
    go.AddComponent<ParticleAutoDestroy>();
    engine::Ref<engine::GameObject> ref(go);
    // Three seconds, six times the duration, so a system that did not loop would be long dead.
    Frames(60, 0.05f);
    ASSERT_TRUE(ref);
    ps.Stop();  // not playing any more: the next check removes it, live particles or not
    const float t = SecondsUntilGone(ref, 1.0f);
    EXPECT_GT(t, 0.0f);
    // At most one check interval of 0.1 s plus one frame of 0.05 s.
    EXPECT_LE(t, 0.15f + 1e-3f);
}

TEST_F(EffectsTest, ParticleAutoDestroyWithoutASystemDoesNothing) {
    auto& go = engine::GameObject::Create("plain");
    go.AddComponent<ParticleAutoDestroy>();
    engine::Ref<engine::GameObject> ref(go);
    // Two seconds, time for many checks at 0.1 s apart.
    Frames(40, 0.05f);
    EXPECT_TRUE(ref);
}

TEST_F(EffectsTest, DestroyParticleHalfASecondAfterItFirstStopsPlaying) {
    auto& go = engine::GameObject::Create("hit");
    auto& ps = Burst(go, 1.0f, 0.1f, true);
    go.AddComponent<DestroyParticle>();
    engine::Ref<engine::GameObject> ref(go);
    Frames(40, 0.05f);  // playing: never scheduled
    ASSERT_TRUE(ref);

    ps.Stop();
    Frames(8, 0.05f);  // 0.4 s of repeated requests
    ASSERT_TRUE(ref);
    // Playing again does not call off the request already made, and the repeats made while it
    // was stopped did not push it later: it still goes 0.5 s after the first one.
    ps.Play();
    // 0.4 s and 0.15 s make 0.55 s since the stop, just past the 0.5 s delay. Had the repeats
    // moved the request, the object would live until about 0.9 s.
    Frames(3, 0.05f);
    EXPECT_FALSE(ref);
}

TEST_F(EffectsTest, ContinueParticleEndsLoopingAtStart) {
    auto& go = engine::GameObject::Create("c");
    auto& ps = Burst(go, 0.5f, 0.1f, true);
    go.AddComponent<ContinueParticle>();
    // Adding the component changes nothing yet; the flag falls in the first frame.
    EXPECT_TRUE(ps.looping);
    Frames(1);
    EXPECT_FALSE(ps.looping);
}

// ---- EffectManager ---------------------------------------------------------------------------

class EffectManagerTest : public EffectsTest {
  protected:
    // The emitter sits in a child and does not play on awake, so a playing clone proves that the
    // manager searched below the root and started it.
    void SetUp() override {
        EffectsTest::SetUp();
        engine::Templates::Register("spark", []() -> engine::GameObject& {
            auto& go = engine::GameObject::Create("spark");
            auto& child = engine::GameObject::Create("emitter", &go.transform());
            auto& ps = child.AddComponent<engine::ParticleSystem>();
            ps.playOnAwake = false;
            ps.looping = false;
            ps.duration = 0.2f;
            return go;
        });
        manager = &engine::GameObject::Create("effects").AddComponent<EffectManager>();
    }
    EffectManager* manager = nullptr;
};

TEST_F(EffectManagerTest, ClonesAtThePointUnrotatedAndPlays) {
    EffectManager& m = *manager;
    // The three calls must behave alike, so one table runs them through the same checks.
    const std::function<engine::GameObject*()> plays[] = {
        [&] {
            return m.PuffeEffect("spark", {1, 2, 3});
        },
        [&] {
            return m.PlayParticleEffect("spark", {1, 2, 3});
        },
        [&] {
            return m.PlayParticleEffect1("spark", {1, 2, 3});
        },
    };
    for (const auto& play : plays) {
        engine::GameObject* fx = play();
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->transform().parent(), nullptr);
        EXPECT_NEAR(glm::length(fx->transform().position() - engine::Vec3(1, 2, 3)), 0.0f, 1e-5f);
        // An unrotated quaternion has w = 1 or -1, as both signs mean the same rotation.
        EXPECT_NEAR(std::fabs(fx->transform().rotation().w), 1.0f, 1e-6f);
        EXPECT_TRUE(fx->GetComponentInChildren<engine::ParticleSystem>()->isPlaying());
    }
}

TEST_F(EffectManagerTest, PlusMinusCloneFollowsItsParentFromAWorldPoint) {
    auto& runner = engine::GameObject::Create("runner");
    runner.transform().SetPosition({10, 0, 5});
    runner.transform().SetEulerAngles({0, 90, 0});
    // The runner is moved and turned, so a point wrongly taken as local to it would land somewhere
    // else than {10, 1, 5}.
    engine::GameObject* fx =
        manager->PlayParticleEffectPlusMinus("spark", {10, 1, 5}, runner.transform());
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->transform().parent(), &runner.transform());
    EXPECT_NEAR(glm::length(fx->transform().position() - engine::Vec3(10, 1, 5)), 0.0f, 1e-4f);
    EXPECT_TRUE(fx->GetComponentInChildren<engine::ParticleSystem>()->isPlaying());
    // The move of 10 along X must carry the clone from 10 to 20.
    runner.transform().SetPosition({20, 0, 5});
    EXPECT_NEAR(fx->transform().position().x, 20.0f, 1e-4f);
}

TEST_F(EffectManagerTest, UnknownTemplateLogsAndMakesNothing) {
    const std::size_t before = world().ObjectCount();
    EXPECT_EQ(manager->PlayParticleEffect("nope", {0, 0, 0}), nullptr);
    EXPECT_EQ(manager->PuffeEffect("", {0, 0, 0}), nullptr);
    // An unchanged count shows that no empty object was left behind by the failed calls.
    EXPECT_EQ(world().ObjectCount(), before);
    EXPECT_TRUE(
        engine::Log::Contains("no effect template named \"nope\"", engine::LogLevel::Error));
}

TEST_F(EffectManagerTest, CoinRainSwitchesOffTwoSecondsLater) {
    auto& rain = engine::GameObject::Create("rain");
    auto& ps = rain.AddComponent<engine::ParticleSystem>();
    ps.playOnAwake = false;
    rain.SetActive(false);
    // Slot 0 is deliberately null and slot 1 holds the rain, so the calls below can tell an empty
    // slot from an index out of range.
    manager->CoinFallingEffect = {nullptr, &rain};
    Frames(1);

    manager->PlayParticleOnly(1);
    EXPECT_TRUE(rain.activeSelf());
    EXPECT_TRUE(ps.isPlaying());
    Frames(19, 0.1f);  // 1.9 s
    EXPECT_TRUE(rain.activeSelf());
    // 2.1 s in all, one frame past the two seconds.
    Frames(2, 0.1f);
    EXPECT_FALSE(rain.activeSelf());

    // Slot 0 exists but is empty; 2 is one past the end and -1 lies before the start. Each must
    // only log an error.
    manager->PlayParticleOnly(0);
    manager->PlayParticleOnly(2);
    manager->PlayParticleOnly(-1);
    EXPECT_TRUE(engine::Log::Contains("coin rain effect 0 is gone", engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::Contains("no coin rain effect 2", engine::LogLevel::Error));
    EXPECT_TRUE(engine::Log::Contains("no coin rain effect -1", engine::LogLevel::Error));
}

TEST_F(EffectManagerTest, InstanceIsTheLastCreatedAndClearedWithIt) {
    EXPECT_EQ(EffectManager::instance, manager);
    auto& second = engine::GameObject::Create("effects2").AddComponent<EffectManager>();
    EXPECT_EQ(EffectManager::instance, &second);
    // The first manager is no longer the instance, so its end must not clear the pointer to the
    // second.
    engine::Destroy(manager->gameObject());
    Frames(1);
    EXPECT_EQ(EffectManager::instance, &second);
    engine::Destroy(second.gameObject());
    Frames(1);
    EXPECT_EQ(EffectManager::instance, nullptr);
}

}  // namespace
