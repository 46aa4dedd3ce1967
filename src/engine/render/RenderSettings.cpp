/*
 * Resolves the look from the current engine context on each call, so the fog maths and the reset
 * act on whichever engine is current.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

#include "engine/base/Context.h"

namespace engine {

RenderLook& detail::CurrentLook() {
    return Context::Current().Get<RenderLook>();
}

float RenderSettings::FogFactor(float d) {
    const RenderLook& look = Current();
    if (!look.fog) return 0.0f;
    switch (look.fogMode) {
        case FogMode::Linear: {
            const float span = look.fogEndDistance - look.fogStartDistance;
            // An empty or reversed range would divide by zero or flip the ramp, so it becomes a
            // hard step at the end distance.
            if (span <= 0.0f) return d >= look.fogEndDistance ? 1.0f : 0.0f;
            // With the default 20 to 120 range, d = 70 gives 50 / 100 = 0.5.
            return Mathf::Clamp01((d - look.fogStartDistance) / span);
        }
        case FogMode::Exponential:
            return 1.0f - std::exp(-look.fogDensity * d);
        case FogMode::ExponentialSquared: {
            const float k = look.fogDensity * d;
            return 1.0f - std::exp(-k * k);
        }
    }
    return 0.0f;
}

void RenderSettings::Reset() {
    RenderLook& look = Current();
    look = RenderLook{};
    look.skybox = Material::CreateSky("Default-Skybox", Color::Hex(0x4a90d9), Color::Hex(0xcfe6f5));
}

}  // namespace engine
