#pragma once
// Vector and rotation helpers in the engine's conventions: Y up, +Z forward, +X right
// (left-handed); Euler angles in degrees, applied Z, then X, then Y.
// GLM_FORCE_LEFT_HANDED and GLM_ENABLE_EXPERIMENTAL come from the build for every file.
#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static Color Hex(unsigned rgb, float alpha = 1.0f) {
        return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
                static_cast<float>((rgb >> 8) & 0xff) / 255.0f,
                static_cast<float>(rgb & 0xff) / 255.0f, alpha};
    }
    Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    friend bool operator==(const Color&, const Color&) = default;
};

inline Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

namespace Mathf {
inline constexpr float PI = 3.14159265358979323846f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;

inline float Clamp(float v, float lo, float hi) {
    return std::min(std::max(v, lo), hi);
}
inline int Clamp(int v, int lo, int hi) {
    return std::min(std::max(v, lo), hi);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// t folded into [0, length).
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}
// Rounding of shown numbers: to nearest, halves to the even neighbour.
inline double RoundHalfEven(double v) {
    return std::nearbyint(v);
}
inline int RoundToInt(double v) {
    return static_cast<int>(std::nearbyint(v));
}
inline float Round(float v) {
    return std::nearbyint(v);
}
}  // namespace Mathf

// Rotation from Euler degrees: Z first, then X, then Y.
inline Quat EulerToQuat(const Vec3& deg) {
    const Vec3 r = glm::radians(deg);
    return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
           glm::angleAxis(r.z, Vec3(0, 0, 1));
}

// Inverse of EulerToQuat, each angle in [0, 360).
Vec3 QuatToEuler(const Quat& q);

inline Quat AngleAxis(float degrees, const Vec3& axis) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

// Rotation whose +Z is `forward` and whose +Y is as close to `up` as possible.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

inline Vec3 Forward(const Quat& q) {
    return q * Vec3(0, 0, 1);
}
inline Vec3 Right(const Quat& q) {
    return q * Vec3(1, 0, 0);
}
inline Vec3 Up(const Quat& q) {
    return q * Vec3(0, 1, 0);
}

inline Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    const Vec3 d = target - current;
    const float len = glm::length(d);
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

// ---- Smoothing and interpolation ----------------------------------------------------------------

// One step of a critically damped spring from `current` towards `target`: it reaches the target
// in about `smoothTime` seconds without overshooting it. `velocity` carries the state from call
// to call (start it at zero); the change per second is capped at `maxSpeed`. A step of
// deltaTime <= 0 changes nothing; smoothTime is at least 0.0001.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
Vec3 SmoothDamp(const Vec3& current, const Vec3& target, Vec3& velocity, float smoothTime,
                float maxSpeed, float deltaTime);

// Along the arc from a to b: the direction turns at a constant rate and the length changes
// linearly; t is clamped to 0..1. Opposite directions turn about an axis square to a; a zero
// vector at either end interpolates linearly.
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);
// The shortest arc from a to b at a constant rate, t clamped to 0..1; the result is unit length.
Quat Slerp(const Quat& a, const Quat& b, float t);
// Cheaper than Slerp: a straight blend along the shorter way, normalised, t clamped to 0..1.
// The rate is not constant, the ends are exact.
Quat Lerp(const Quat& a, const Quat& b, float t);

}  // namespace engine
