#pragma once
// A ribbon left behind a moving object: points are recorded in LateUpdate (after the frame's
// movement) and fade out over `time` seconds. Drawn as a camera-facing strip whose width and
// colour blend from the head (start) to the tail (end).
#include <deque>

#include "engine/base/Math.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Component.h"

namespace engine {

struct TrailPoint {
    Vec3 position;
    double time;  // scaled time it was recorded
};

class TrailRenderer final : public Component, public RenderList<TrailRenderer> {
  public:
    float time = 0.5f;  // seconds a point lives
    float startWidth = 0.3f;
    float endWidth = 0.0f;
    Color startColor = Color::White();
    Color endColor = Color::White().WithAlpha(0.0f);
    // A new point is added once the object moved this far from the last one.
    float minVertexDistance = 0.1f;
    bool emitting = true;
    int maxPoints = 256;

    // Oldest first; the live head (the object's position now) is not included.
    const std::deque<TrailPoint>& points() const { return points_; }
    void Clear() { points_.clear(); }
    // 0 at the head, 1 at a point `time` seconds old.
    float AgeFraction(const TrailPoint& p) const;

    void OnEnable() override { Join(this); }
    void OnDisable() override {
        Leave();
        points_.clear();
    }
    void LateUpdate() override;

  private:
    std::deque<TrailPoint> points_;
};

}  // namespace engine
