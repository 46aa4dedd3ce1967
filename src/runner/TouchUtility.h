#pragma once
// Touches by index over the single pointer (multi-touch is off: at most one touch).
#include "engine/base/Math.h"

struct Touch {
    enum class Phase { Began, Moved, Stationary, Ended };
    int fingerId = 0;
    engine::Vec2 position{0.0f};
    Phase phase = Phase::Stationary;
};

class TouchUtility {
  public:
    static inline bool Enabled = true;
    static int TouchCount();
    // Touch i; throws std::out_of_range for an index outside [0, TouchCount()).
    static Touch GetTouch(int i);
};
