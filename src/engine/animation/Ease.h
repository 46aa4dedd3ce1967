#pragma once
// Easing curves for tweens: progress in [0, 1] mapped to eased progress. Every curve gives
// exactly 0 at 0 and exactly 1 at 1; Back and Elastic leave [0, 1] in between.
// Tweens use OutQuad unless told otherwise (sequences, shakes and punches use Linear).

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,  // overshoot 1.70158
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr int kEaseCount = static_cast<int>(Ease::InOutBounce) + 1;

// t is clamped to [0, 1].
float Evaluate(Ease ease, float t);

// The enumerator's name ("OutQuad"), for logs and tests.
const char* EaseName(Ease ease);

}  // namespace engine
