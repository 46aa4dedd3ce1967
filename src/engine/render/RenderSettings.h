#pragma once
// Scene-wide look: the sky, the fog and the ambient light. Scenes set these when they build;
// Reset() goes back to the defaults (a clear blue sky, no fog).
#include <memory>

#include "engine/base/Math.h"
#include "engine/render/Material.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };
// Flat: ambientLight everywhere. Trilight: sky colour from above, equator sideways, ground
// from below, blended by the surface normal.
enum class AmbientMode { Flat, Trilight };

class RenderSettings {
  public:
    // Drawn behind everything (its topColor/bottomColor gradient); none: the camera's colour.
    inline static std::shared_ptr<Material> skybox;

    inline static bool fog = false;
    inline static Color fogColor = Color::Hex(0xcfe6f5);
    inline static FogMode fogMode = FogMode::Linear;
    inline static float fogStartDistance = 20.0f;
    inline static float fogEndDistance = 120.0f;
    inline static float fogDensity = 0.01f;

    inline static AmbientMode ambientMode = AmbientMode::Flat;
    inline static Color ambientLight = Color{0.45f, 0.48f, 0.55f, 1.0f};
    inline static Color ambientSkyColor = Color{0.55f, 0.6f, 0.7f, 1.0f};
    inline static Color ambientEquatorColor = Color{0.45f, 0.45f, 0.48f, 1.0f};
    inline static Color ambientGroundColor = Color{0.3f, 0.28f, 0.26f, 1.0f};
    inline static float ambientIntensity = 1.0f;

    // Fraction of the fog colour at a view distance (0 = none), as the renderers apply it.
    static float FogFactor(float distance);
    static void Reset();
};

}  // namespace engine
