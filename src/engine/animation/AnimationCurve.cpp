/*
 * Keeps keys sorted by time with no two at the same time, and reads a value by blending the two
 * keys around the asked time with a cubic. Constructors and factories add their keys through
 * AddKey, which holds that order; SmoothTangents and Evaluate divide by the gap between keys and
 * rely on it.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& k : keys) AddKey(k);
}

AnimationCurve::AnimationCurve(std::initializer_list<std::pair<float, float>> points) {
    for (const auto& [t, v] : points) AddKey(t, v);
    SmoothTangents();
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Equal times would divide by zero; the slope becomes 0 instead, and AddKey then keeps just
    // the second point.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
    return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    if (!std::isfinite(key.time) || !std::isfinite(key.value)) {
        Log::Warning("AnimationCurve: a key needs a finite time and value; ignored");
        return -1;
    }
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) {
        *it = key;
    } else {
        it = keys_.insert(it, key);
    }
    return static_cast<int>(it - keys_.begin());
}

int AnimationCurve::AddKey(float time, float value) {
    return AddKey(Keyframe{time, value, 0.0f, 0.0f});
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents() {
    const std::size_t n = keys_.size();
    if (n < 2) {
        for (Keyframe& k : keys_) k.inTangent = k.outTangent = 0.0f;
        return;
    }
    auto slope = [&](std::size_t a, std::size_t b) {
        return (keys_[b].value - keys_[a].value) / (keys_[b].time - keys_[a].time);
    };
    for (std::size_t i = 0; i < n; ++i) {
        // Keys (0, 0), (0.1, 1), (1, 0) get slopes 10, 0 and about -1.11: the middle one is
        // measured between its neighbours, not through its own value.
        const float s = i == 0       ? slope(0, 1)
                        : i + 1 == n ? slope(n - 2, n - 1)
                                     : slope(i - 1, i + 1);
        keys_[i].inTangent = keys_[i].outTangent = s;
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN must stop here: it fails both end tests and would send the search below to the end of
    // the list.
    if (std::isnan(time) || time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The segment whose end is the first key after `time`.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    // The end tests leave a time strictly between the first and last key, so `next` has a key
    // before it and is not end().
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    // Must come before the blend, where an infinite tangent would give infinity or NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    // Tangents are per second while s runs from 0 to 1, hence the factor dt. EaseInOut(0, 0, 1, 1)
    // at 0.25 gives h01 = 0.15625.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
