#pragma once
// Surface settings shared by reference: every renderer holding the same
// std::shared_ptr<Material> changes at once when its colour does. A renderer that needs its
// own copy asks MeshRenderer::material().
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/Math.h"

namespace engine {

class Material {
  public:
    Material() = default;
    Material(std::string materialName, Color c) : name(std::move(materialName)), color(c) {}

    static std::shared_ptr<Material> Create(std::string name, Color color);
    // A sky material: a vertical gradient from bottomColor at the horizon to topColor overhead.
    static std::shared_ptr<Material> CreateSky(std::string name, Color top, Color bottom);

    std::string name;
    // Base colour; an alpha below 1 draws the surface blended, after the opaque ones.
    Color color = Color::White();
    // Added to the lit colour; black means none.
    Color emission = Color::Black();
    // Sky gradient (used when the material is RenderSettings::skybox).
    Color topColor = Color::Hex(0x4a90d9);
    Color bottomColor = Color::Hex(0xcfe6f5);
    // Shades the surface as if lit from the front at this strength (0 = fully lit model,
    // 1 = unlit flat colour): for effects and signs that should read the same in any light.
    float unlit = 0.0f;

    bool transparent() const { return color.a < 0.999f; }

    // Named colour properties in the engine's usual naming: "_Color", "_EmissionColor",
    // "_TopColor", "_BottomColor"; other names are kept and read back but not drawn.
    void SetColor(std::string_view property, Color c);
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

  private:
    std::map<std::string, Color, std::less<>> extra_;
};

}  // namespace engine
