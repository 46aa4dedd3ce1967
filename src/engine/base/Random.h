#pragma once
// The one seedable source of random numbers. Integer ranges exclude the upper bound; real
// ranges include it. The generator and the mappings are our own, so a seed gives the same
// numbers on every platform and library version.
#include <cstdint>

#include "engine/base/Math.h"

namespace engine {

class Random {
  public:
    static void InitState(std::uint64_t seed);
    // [minInclusive, maxExclusive); returns min when max <= min.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max], either order.
    static float Range(float minInclusive, float maxInclusive);
    // [0, 1]
    static float value();
    static Vec3 insideUnitSphere();
    static Vec2 insideUnitCircle();
    static Vec3 onUnitSphere();
    static Quat rotation();
    static std::uint64_t NextBits();
};

}  // namespace engine
