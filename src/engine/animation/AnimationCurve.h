#pragma once
// A keyframed curve: value over time through keys with tangents, for effects that a designer
// would draw (a flash that rises fast and fades slowly, a pop of scale).
//
//   auto flash = engine::AnimationCurve({{0, 0}, {0.1f, 1}, {1, 0}});  // tangents made smooth
//   image.color.a = flash.Evaluate(t);
//
// Between two keys the value follows a cubic Hermite segment from the first key's out-tangent
// to the second key's in-tangent (slopes in value per second). An infinite tangent on either
// side holds the first key's value until the second key (a step). Before the first key and
// after the last the curve holds the end values. No keys: 0; one key: its value.
#include <initializer_list>
#include <limits>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
  public:
    static constexpr float kStepped = std::numeric_limits<float>::infinity();

    AnimationCurve() = default;
    // Keys as given, sorted by time (a later key at the same time replaces an earlier one).
    explicit AnimationCurve(std::vector<Keyframe> keys);
    // Keys of time and value only; the tangents are made smooth (SmoothTangents).
    AnimationCurve(std::initializer_list<std::pair<float, float>> points);

    // A straight line between two points (the tangents are its slope).
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends: eases in and out between the two points.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd,
                                    float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    float Evaluate(float time) const;

    // Adds a key in time order and returns its index; a key at the same time is replaced.
    // Non-finite times or values are refused (-1).
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value);
    void RemoveKey(int index);
    // Gives every inner key the slope of the line through its neighbours (a Catmull-Rom like
    // curve); the first and last keys get the slope towards their one neighbour.
    void SmoothTangents();

    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }
    // Time of the first and last key (0 when empty).
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

  private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
