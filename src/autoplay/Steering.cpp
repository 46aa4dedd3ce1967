#include "autoplay/Steering.h"

#include <algorithm>
#include <cmath>

namespace autoplay {

namespace {

// Pixels of dragging to see before trusting what was learnt, and its believable range.
constexpr float kEnoughDragged = 12.0f;
constexpr float kLeast = 0.05f;
constexpr float kMost = 40.0f;

}  // namespace

float Steering::Drag(float errorPx, float screenWidth) const {
    if (!std::isfinite(errorPx) || std::fabs(errorPx) < 0.5f) return 0.0f;
    const float most = settings.maxDragShare * std::max(screenWidth, 1.0f);
    return std::clamp(settings.gain * errorPx / response(), -most, most);
}

void Steering::Observe(float dragPx, float movedPx) {
    if (!std::isfinite(dragPx) || !std::isfinite(movedPx)) return;
    // A drag may show a frame late: movement after a still frame counts for the last drag.
    if (dragPx != 0.0f) lastSign_ = dragPx > 0.0f ? 1.0f : -1.0f;
    moved_ = settings.memory * moved_ + lastSign_ * movedPx;
    dragged_ = settings.memory * dragged_ + std::fabs(dragPx);
    if (dragged_ >= kEnoughDragged) response_ = std::clamp(moved_ / dragged_, kLeast, kMost);
}

}  // namespace autoplay
