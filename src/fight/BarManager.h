#pragma once
// One segment of a skill button's damage bar: how much of the skill's damage lands when the
// meter stops on it, in tenths (10 the full damage, 0 a miss, 5 half, 20 double).
#include "engine/scene/Component.h"

class BarManager final : public engine::Component {
  public:
    float damagePerc = 10.0f;
};
