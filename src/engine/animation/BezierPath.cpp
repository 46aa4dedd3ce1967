#include "engine/animation/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <stdexcept>
#include <string>

namespace engine {
namespace {

constexpr float kMergeDistance = 1e-5f;

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Forward f, up u (both need not be unit). Left-handed, Y up: f = +Z, u = +Y gives right = +X.
glm::quat LookAlong(glm::vec3 f, glm::vec3 u) {
    f = glm::normalize(f);
    glm::vec3 right = glm::cross(u, f);
    if (glm::dot(right, right) < 1e-12f) {
        // Straight up or down: pitch as if coming from a level +Z heading, keeping right = +X.
        right = glm::cross(glm::vec3(0.0f, 0.0f, f.y > 0.0f ? -1.0f : 1.0f), f);
    }
    right = glm::normalize(right);
    const glm::vec3 up = glm::cross(f, right);
    return glm::normalize(glm::quat_cast(glm::mat3(right, up, f)));
}

}  // namespace

BezierPath::BezierPath(std::vector<glm::vec3> points) : input_(std::move(points)) {
    if (input_.size() < 2) {
        throw std::invalid_argument("BezierPath needs at least 2 points, got " +
                                    std::to_string(input_.size()));
    }
    std::vector<glm::vec3> pts;
    pts.reserve(input_.size());
    for (std::size_t i = 0; i < input_.size(); ++i) {
        if (!Finite(input_[i])) {
            throw std::invalid_argument("BezierPath point " + std::to_string(i) +
                                        " is not a finite position");
        }
        // Repeated points would make zero-length segments and undefined tangents.
        if (pts.empty() || glm::distance(pts.back(), input_[i]) > kMergeDistance) {
            pts.push_back(input_[i]);
        }
    }
    if (pts.size() < 2) {
        return;  // every point coincides: a path of length 0 at that point
    }

    const std::size_t n = pts.size();
    std::vector<glm::vec3> dirs(n - 1);
    std::vector<float> chords(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        chords[i] = glm::distance(pts[i], pts[i + 1]);
        dirs[i] = (pts[i + 1] - pts[i]) / chords[i];
    }
    // The tangent at an inner point bisects the directions to its neighbours; this keeps the
    // curve on a circle through evenly or unevenly spaced points on that circle.
    std::vector<glm::vec3> tangents(n);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const glm::vec3 sum = dirs[i - 1] + dirs[i];
        tangents[i] = glm::dot(sum, sum) > 1e-10f ? glm::normalize(sum) : dirs[i];
    }
    // End tangents mirror the neighbouring tangent across the end chord, so the first and
    // last segments bend like the rest instead of starting straight along the chord.
    const auto endTangent = [](const glm::vec3& chordDir, const glm::vec3& inner) {
        const glm::vec3 t = 2.0f * glm::dot(inner, chordDir) * chordDir - inner;
        return glm::dot(t, chordDir) > 0.1f ? glm::normalize(t) : chordDir;
    };
    tangents[0] = n > 2 ? endTangent(dirs[0], tangents[1]) : dirs[0];
    tangents[n - 1] = n > 2 ? endTangent(dirs[n - 2], tangents[n - 2]) : dirs[n - 2];
    segments_.reserve(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const float handle = kControlSpacing * chords[i];
        segments_.push_back({pts[i], pts[i] + tangents[i] * handle,
                             pts[i + 1] - tangents[i + 1] * handle, pts[i + 1]});
    }

    // Cumulative arc-length table; accumulate in double so long tracks stay exact.
    samples_.reserve(segments_.size() * kSamplesPerSegment + 1);
    samples_.push_back({0.0f, 0.0f});
    double total = 0.0;
    glm::vec3 prev = segments_[0].p0;
    for (std::size_t s = 0; s < segments_.size(); ++s) {
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            const float u = static_cast<float>(s) +
                            static_cast<float>(k) / static_cast<float>(kSamplesPerSegment);
            const glm::vec3 p = Evaluate(u);
            total += static_cast<double>(glm::distance(prev, p));
            prev = p;
            samples_.push_back({static_cast<float>(total), u});
        }
    }
    length_ = static_cast<float>(total);
}

float BezierPath::Wrap(float distance) const {
    if (!(length_ > 0.0f) || !std::isfinite(distance)) {
        return 0.0f;
    }
    float r = std::fmod(distance, length_);
    if (r < 0.0f) {
        r += length_;
    }
    return r >= length_ ? 0.0f : r;  // -tiny + length can round up to length
}

float BezierPath::ParameterAt(float wrapped) const {
    const auto it = std::upper_bound(samples_.begin(), samples_.end(), wrapped,
                                     [](float d, const Sample& s) { return d < s.distance; });
    std::size_t i =
        it == samples_.begin() ? 0 : static_cast<std::size_t>(it - samples_.begin()) - 1;
    i = std::min(i, samples_.size() - 2);
    const Sample& a = samples_[i];
    const Sample& b = samples_[i + 1];
    const float span = b.distance - a.distance;
    const float f = span > 0.0f ? std::clamp((wrapped - a.distance) / span, 0.0f, 1.0f) : 0.0f;
    return a.u + (b.u - a.u) * f;
}

glm::vec3 BezierPath::Evaluate(float u) const {
    const std::size_t last = segments_.size() - 1;
    const std::size_t s = std::min(static_cast<std::size_t>(std::max(u, 0.0f)), last);
    const float t = std::clamp(u - static_cast<float>(s), 0.0f, 1.0f);
    const Segment& g = segments_[s];
    const float m = 1.0f - t;
    return g.p0 * (m * m * m) + g.c0 * (3.0f * m * m * t) + g.c1 * (3.0f * m * t * t) +
           g.p1 * (t * t * t);
}

glm::vec3 BezierPath::Derivative(float u) const {
    const std::size_t last = segments_.size() - 1;
    const std::size_t s = std::min(static_cast<std::size_t>(std::max(u, 0.0f)), last);
    const float t = std::clamp(u - static_cast<float>(s), 0.0f, 1.0f);
    const Segment& g = segments_[s];
    const float m = 1.0f - t;
    return (g.c0 - g.p0) * (3.0f * m * m) + (g.c1 - g.c0) * (6.0f * m * t) +
           (g.p1 - g.c1) * (3.0f * t * t);
}

glm::vec3 BezierPath::GetPointAtDistance(float distance) const {
    if (segments_.empty()) {
        return input_.front();
    }
    return Evaluate(ParameterAt(Wrap(distance)));
}

glm::vec3 BezierPath::GetDirectionAtDistance(float distance) const {
    if (segments_.empty()) {
        return {0.0f, 0.0f, 1.0f};
    }
    return DirectionAt(ParameterAt(Wrap(distance)));
}

void BezierPath::GetPointAndDirectionAtDistance(float distance, glm::vec3& point,
                                                glm::vec3& direction) const {
    if (segments_.empty()) {
        point = input_.front();
        direction = {0.0f, 0.0f, 1.0f};
        return;
    }
    const float u = ParameterAt(Wrap(distance));
    point = Evaluate(u);
    direction = DirectionAt(u);
}

glm::vec3 BezierPath::DirectionAt(float u) const {
    glm::vec3 d = Derivative(u);
    if (glm::dot(d, d) < 1e-12f) {
        // A cusp: take the chord across a small neighbourhood instead.
        const float h = 1.0f / static_cast<float>(kSamplesPerSegment);
        d = Evaluate(u + h) - Evaluate(u - h);
        if (glm::dot(d, d) < 1e-12f) {
            return {0.0f, 0.0f, 1.0f};
        }
    }
    return glm::normalize(d);
}

glm::quat BezierPath::GetRotationAtDistance(float distance) const {
    return LookAlong(GetDirectionAtDistance(distance), glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace engine
