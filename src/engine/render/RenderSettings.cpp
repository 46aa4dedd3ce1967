#include "engine/render/RenderSettings.h"

#include <cmath>

namespace engine {

float RenderSettings::FogFactor(float d) {
    if (!fog) return 0.0f;
    switch (fogMode) {
        case FogMode::Linear: {
            const float span = fogEndDistance - fogStartDistance;
            if (span <= 0.0f) return d >= fogEndDistance ? 1.0f : 0.0f;
            return Mathf::Clamp01((d - fogStartDistance) / span);
        }
        case FogMode::Exponential:
            return 1.0f - std::exp(-fogDensity * d);
        case FogMode::ExponentialSquared: {
            const float k = fogDensity * d;
            return 1.0f - std::exp(-k * k);
        }
    }
    return 0.0f;
}

void RenderSettings::Reset() {
    skybox = Material::CreateSky("Default-Skybox", Color::Hex(0x4a90d9), Color::Hex(0xcfe6f5));
    fog = false;
    fogColor = Color::Hex(0xcfe6f5);
    fogMode = FogMode::Linear;
    fogStartDistance = 20.0f;
    fogEndDistance = 120.0f;
    fogDensity = 0.01f;
    ambientMode = AmbientMode::Flat;
    ambientLight = Color{0.45f, 0.48f, 0.55f, 1.0f};
    ambientSkyColor = Color{0.55f, 0.6f, 0.7f, 1.0f};
    ambientEquatorColor = Color{0.45f, 0.45f, 0.48f, 1.0f};
    ambientGroundColor = Color{0.3f, 0.28f, 0.26f, 1.0f};
    ambientIntensity = 1.0f;
}

}  // namespace engine
