#pragma once
// Seedable random numbers. Integer ranges exclude the upper bound; real ranges include it. The
// generator and the mappings are our own, so a seed gives the same numbers on every platform
// and library version.
//
// Two streams per engine: rule draws (layouts, picks, damage, offsets) come from Rules(), seeded
// by the engine's seed setting; cosmetic draws (particles, shakes, sound picks) from Cosmetic(),
// a stream of its own derived from the same seed. How many effects play therefore never moves a
// rule draw: a level's layout depends only on the seed and the saved state.
//
//   engine::Random::Rules().Range(0, lanes)
//   engine::Random::Cosmetic().onUnitSphere()
//
// The plain static calls (Random::Range, Random::value, ...) draw from the rules stream.
#include <cstdint>

#include "engine/base/Math.h"

namespace engine {

class RandomStream {
  public:
    explicit RandomStream(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // [minInclusive, maxExclusive); returns min when max <= min.
    int Range(int minInclusive, int maxExclusive);
    // [min, max], either order.
    float Range(float minInclusive, float maxInclusive);
    // [0, 1]
    float value();
    Vec3 insideUnitSphere();
    Vec2 insideUnitCircle();
    Vec3 onUnitSphere();
    Quat rotation();
    std::uint64_t NextBits();

  private:
    std::uint64_t s_[4]{};
};

class Random {
  public:
    static RandomStream& Rules();
    static RandomStream& Cosmetic();
    // Seeds both streams of the current engine (the engine does it from its settings).
    static void SeedStreams(std::uint64_t seed);

    // ---- the rules stream ------------------------------------------------------------------
    static int Range(int minInclusive, int maxExclusive) {
        return Rules().Range(minInclusive, maxExclusive);
    }
    static float Range(float minInclusive, float maxInclusive) {
        return Rules().Range(minInclusive, maxInclusive);
    }
    static float value() { return Rules().value(); }
    static Vec3 insideUnitSphere() { return Rules().insideUnitSphere(); }
    static Vec2 insideUnitCircle() { return Rules().insideUnitCircle(); }
    static Vec3 onUnitSphere() { return Rules().onUnitSphere(); }
    static Quat rotation() { return Rules().rotation(); }
    static std::uint64_t NextBits() { return Rules().NextBits(); }
};

}  // namespace engine
