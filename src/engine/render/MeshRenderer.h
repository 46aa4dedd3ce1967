#pragma once
// Draws a mesh with a material at its object's transform.
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Component.h"

namespace engine {

class MeshRenderer final : public Component, public RenderList<MeshRenderer> {
  public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> m, std::shared_ptr<Material> mat)
        : mesh(std::move(m)), sharedMaterial(std::move(mat)) {}
    // A clone shares mesh and shared material, but gets its own copy of an instanced material.
    MeshRenderer(const MeshRenderer& other);

    std::shared_ptr<Mesh> mesh;
    // Shared between renderers: changing it changes every renderer that holds it.
    std::shared_ptr<Material> sharedMaterial;
    bool castShadows = true;  // kept for content; the renderers draw no shadows

    // This renderer's own material: on first use a copy of the shared one replaces it, so
    // later changes affect only this renderer.
    const std::shared_ptr<Material>& material();
    // True while sharedMaterial is the copy material() made.
    bool hasInstancedMaterial() const {
        return sharedMaterial && instance_.lock() == sharedMaterial;
    }

    void OnEnable() override { Join(this); }
    void OnDisable() override { Leave(); }

  private:
    std::weak_ptr<Material> instance_;
};

}  // namespace engine
