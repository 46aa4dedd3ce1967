#pragma once
// A smooth open path through world points: one cubic Bezier segment between each pair of
// neighbouring points, control points placed automatically. Queries take a distance along
// the curve (not a curve parameter), so equal steps in distance are equal steps in space.
#include <cstddef>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class BezierPath {
  public:
    // Handle length of each control point, as a fraction of its segment's chord.
    static constexpr float kControlSpacing = 0.35f;
    // Arc-length samples taken on every segment.
    static constexpr int kSamplesPerSegment = 128;

    // Throws std::invalid_argument for fewer than two points or a non-finite coordinate.
    // Repeated consecutive points are merged; if all points coincide the path has length 0.
    explicit BezierPath(std::vector<glm::vec3> points);

    float length() const { return length_; }
    // The points the path was built from, as given.
    const std::vector<glm::vec3>& points() const { return input_; }

    // All queries follow the looping end rule: the distance is taken modulo the length
    // (negative distances count back from the end), so length() itself maps to the start.
    // A non-finite distance is treated as 0.
    glm::vec3 GetPointAtDistance(float distance) const;
    // Unit tangent; +Z for a path of length 0.
    glm::vec3 GetDirectionAtDistance(float distance) const;
    // Rotation whose forward axis (+Z) is the tangent, with its up axis as close to world +Y
    // as the tangent allows.
    glm::quat GetRotationAtDistance(float distance) const;
    // The point and the tangent together, as the two calls give them, for one search of the
    // arc-length table instead of two.
    void GetPointAndDirectionAtDistance(float distance, glm::vec3& point,
                                        glm::vec3& direction) const;

  private:
    struct Segment {
        glm::vec3 p0, c0, c1, p1;
    };
    struct Sample {
        float distance;  // cumulative arc length at this sample
        float u;         // segment index + local parameter in [0, 1]
    };

    float Wrap(float distance) const;
    // Curve parameter (segment index + local t) at a wrapped distance.
    float ParameterAt(float wrapped) const;
    glm::vec3 Evaluate(float u) const;
    glm::vec3 Derivative(float u) const;
    glm::vec3 DirectionAt(float u) const;

    std::vector<glm::vec3> input_;
    std::vector<Segment> segments_;
    std::vector<Sample> samples_;
    float length_ = 0.0f;
};

}  // namespace engine
