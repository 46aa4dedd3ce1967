#pragma once
// Angles of the meters' needles: a needle read back from its rotation is in [0, 360), while the
// dials are laid out in signed degrees (-90 to 90); comparing the two must wrap around.
#include <cmath>

namespace MeterAngles {

// The signed shortest turn from `from` to `to`, in (-180, 180].
inline float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

// The ping-pong of a time with length 1: 0 to 1 in one second and back in the next.
inline float PingPong(double time) {
    const double m = std::fmod(time, 2.0);
    return static_cast<float>(1.0 - std::abs(m - 1.0));
}

}  // namespace MeterAngles
