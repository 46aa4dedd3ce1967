/*
 * Checks that the random numbers used for rules depend only on the engine's seed and on earlier
 * rule draws, not on effects. Creating an engine seeds the streams behind the static Random calls,
 * so the tests create engines one after another in separate blocks and compare whole lists of
 * draws.
 */
#include "engine/base/Random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/Engine.h"
#include "engine/animation/Tween.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace {

using engine::Random;

// Each call continues the current engine's rules stream where the last one stopped. The wide range
// makes a chance match between two different sequences very unlikely.
std::vector<int> RuleDraws(int n) {
    std::vector<int> out;
    for (int i = 0; i < n; ++i) out.push_back(Random::Rules().Range(0, 1000000));
    return out;
}

TEST(RandomStreams, EffectsNeverMoveARuleDraw) {
    std::vector<int> quiet, busy;
    {
        engine::Engine eng({.seed = 5});
        quiet = RuleDraws(4);
        // The busy run below uses the same number of frames, which leaves the effects as the only
        // difference.
        eng.RunFrames(10);
        const auto more = RuleDraws(4);
        quiet.insert(quiet.end(), more.begin(), more.end());
    }
    {
        engine::Engine eng({.seed = 5});
        busy = RuleDraws(4);
        // A shake, a particle burst and a sound-style pick between the same two rule draws.
        auto& go = engine::GameObject::Create("fx");
        engine::Tweens::ShakePosition(go.transform(), 0.3f, 1.0f);
        auto& ps = go.AddComponent<engine::ParticleSystem>();
        ps.rateOverTime = 50.0f;
        ps.Play();
        (void)Random::Cosmetic().Range(0, 3);
        eng.RunFrames(10);
        // Without live particles, equal draws would prove nothing about the particle system.
        EXPECT_GT(ps.particleCount(), 0);
        const auto more = RuleDraws(4);
        busy.insert(busy.end(), more.begin(), more.end());
    }
    EXPECT_EQ(busy, quiet);
}

TEST(RandomStreams, TheSeedIsAnEngineSetting) {
    std::vector<int> first, again, other;
    {
        engine::Engine eng({.seed = 9});
        first = RuleDraws(6);
    }
    {
        engine::Engine eng({.seed = 9});
        again = RuleDraws(6);
    }
    {
        engine::Engine eng({.seed = 10});
        other = RuleDraws(6);
    }
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // The cosmetic stream is another sequence, not the rules one under a second name.
    engine::Engine eng({.seed = 9});
    std::vector<int> cosmetic;
    for (int i = 0; i < 6; ++i) cosmetic.push_back(Random::Cosmetic().Range(0, 1000000));
    EXPECT_NE(cosmetic, first);
    // The plain static calls are the rules stream.
    EXPECT_EQ(Random::Range(0, 1000000), first[0]);
}

TEST(RandomStreams, IntegerRangesExcludeTheTopRealRangesIncludeIt) {
    engine::RandomStream s(3);
    std::set<int> ints;
    // Started at the opposite ends of the range, so that the drawn values pull both towards the
    // real extremes.
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        ints.insert(s.Range(-1, 2));
        const float v = s.value();
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(ints, (std::set<int>{-1, 0, 1}));
    // An empty or reversed integer range returns its first argument.
    EXPECT_EQ(s.Range(4, 4), 4);
    EXPECT_EQ(s.Range(4, 2), 4);
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    const float r = s.Range(2.0f, -2.0f);  // either order
    EXPECT_GE(r, -2.0f);
    EXPECT_LE(r, 2.0f);
}

}  // namespace
