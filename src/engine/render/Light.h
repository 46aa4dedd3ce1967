#pragma once
// A directional light: it shines along its transform's forward axis. Ambient light is set in
// RenderSettings.
#include "engine/base/Math.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Component.h"

namespace engine {

enum class LightType { Directional };

class Light final : public Component, public RenderList<Light> {
  public:
    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    bool shadows = false;  // kept for content; the renderers draw no shadows

    // The direction the light travels (unit length, world space).
    Vec3 direction() const;
    // The brightest enabled light on an active object; nullptr if none.
    static Light* main();

    void OnEnable() override { Join(this); }
    void OnDisable() override { Leave(); }
};

}  // namespace engine
