#include "engine/base/Math.h"

#include <limits>

namespace engine {

Vec3 QuatToEuler(const Quat& qIn) {
    const Quat q = glm::normalize(qIn);
    // Rotation matrix of Y * X * Z; read the angles back from its elements.
    const glm::mat3 m = glm::mat3_cast(q);
    // m[col][row]
    const float sx = -m[2][1];
    float x, y, z;
    if (std::fabs(sx) < 0.99999f) {
        x = std::asin(std::clamp(sx, -1.0f, 1.0f));
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: put everything into Y.
        x = sx > 0 ? Mathf::PI / 2 : -Mathf::PI / 2;
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        float d = std::fmod(deg, 360.0f);
        if (d < 0) d += 360.0f;
        if (d >= 359.9995f) d = 0.0f;
        return d;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
    if (glm::length(forwardIn) < 1e-9f) return Quat(1, 0, 0, 0);
    const Vec3 f = glm::normalize(forwardIn);
    Vec3 r = glm::cross(upIn, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along up: pick any right axis.
        r = glm::cross(std::fabs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

// =================================================================================================
// Smoothing and interpolation
// =================================================================================================

namespace {

// The spring's decay exp(-x) as a rational function: within 0.1 % up to x = 1 (a frame), and
// it stays in 0..1 for any step, so a long frame cannot make the spring ring.
float Decay(float omegaDt) {
    const float x = omegaDt;
    return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
}

}  // namespace

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    Vec3 v(velocity, 0.0f, 0.0f);
    const Vec3 out = SmoothDamp(Vec3(current, 0.0f, 0.0f), Vec3(target, 0.0f, 0.0f), v, smoothTime,
                                maxSpeed, deltaTime);
    velocity = v.x;
    return out.x;
}

Vec3 SmoothDamp(const Vec3& current, const Vec3& targetIn, Vec3& velocity, float smoothTime,
                float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float decay = Decay(omega * deltaTime);
    // The speed cap limits how far the spring may be stretched.
    Vec3 change = current - targetIn;
    if (!std::isnan(maxSpeed)) {
        const float maxChange = std::max(maxSpeed, 0.0f) * smoothTime;
        const float len = glm::length(change);
        if (len > maxChange && len > 0.0f) change *= maxChange / len;
    }
    const Vec3 target = current - change;
    const Vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    Vec3 out = target + (change + temp) * decay;
    // Never past the real target: land on it and stop.
    if (glm::dot(targetIn - current, out - targetIn) > 0.0f) {
        out = targetIn;
        velocity = Vec3(0.0f);
    }
    return out;
}

Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
    t = Mathf::Clamp01(t);
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const Vec3 da = a / la, db = b / lb;
    const float cosAngle = std::clamp(glm::dot(da, db), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    const float length = la + (lb - la) * t;
    if (angle < 1e-4f) return glm::normalize(da + (db - da) * t) * length;
    Vec3 axis = glm::cross(da, db);
    if (glm::length(axis) < 1e-6f) {
        // Opposite: any axis square to a will do; take the one nearest to world up.
        axis = glm::cross(da, std::fabs(da.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
    }
    return glm::angleAxis(angle * t, glm::normalize(axis)) * da * length;
}

Quat Slerp(const Quat& a, const Quat& bIn, float t) {
    t = Mathf::Clamp01(t);
    Quat b = bIn;
    float d = glm::dot(a, b);
    if (d < 0.0f) {
        b = -b;
        d = -d;
    }
    if (d > 0.9995f) return glm::normalize(a + (b - a) * t);
    const float angle = std::acos(std::min(d, 1.0f));
    const float s = std::sin(angle);
    return glm::normalize(a * (std::sin((1.0f - t) * angle) / s) + b * (std::sin(t * angle) / s));
}

Quat Lerp(const Quat& a, const Quat& bIn, float t) {
    t = Mathf::Clamp01(t);
    const Quat b = glm::dot(a, bIn) < 0.0f ? -bIn : bIn;
    const Quat q = a + (b - a) * t;
    const float len = glm::length(q);
    return len > 1e-9f ? q / len : Quat(1, 0, 0, 0);
}

}  // namespace engine
