/*
 * Drops expired points, then records the object's position once it has moved far enough.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "engine/scene/Transform.h"

namespace engine {

float TrailRenderer::AgeFraction(const TrailPoint& p) const {
    if (time <= 0.0f) return 1.0f;
    return Mathf::Clamp01(static_cast<float>(Time::timeAsDouble() - p.time) / time);
}

void TrailRenderer::LateUpdate() {
    const double now = Time::timeAsDouble();
    // Points are appended in time order, so the loop can stop at the first live one. It runs
    // before the emitting test so that an old trail still fades out.
    while (!points_.empty() && now - points_.front().time >= static_cast<double>(time))
        points_.pop_front();
    if (!emitting) return;
    const Vec3 pos = transform().position();
    if (points_.empty() || glm::length(pos - points_.back().position) >= minVertexDistance) {
        points_.push_back({pos, now});
        while (static_cast<int>(points_.size()) > std::max(maxPoints, 2)) points_.pop_front();
    }
}

}  // namespace engine
