/*
 * Gives a renderer its own material by copying the shared one on demand, with instance_ as a weak
 * mark of the copy it owns.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other),
      RenderList<MeshRenderer>(other),
      mesh(other.mesh),
      sharedMaterial(other.hasInstancedMaterial()
                         ? std::make_shared<Material>(*other.sharedMaterial)
                         : other.sharedMaterial),
      castShadows(other.castShadows) {
    // Marks the fresh copy as the clone's own, so material() does not copy it again.
    if (other.hasInstancedMaterial()) instance_ = sharedMaterial;
}

const std::shared_ptr<Material>& MeshRenderer::material() {
    if (!hasInstancedMaterial()) {
        // With no shared material, a default one is made.
        sharedMaterial = sharedMaterial ? std::make_shared<Material>(*sharedMaterial)
                                        : std::make_shared<Material>();
        if (!sharedMaterial->name.ends_with(" (Instance)")) sharedMaterial->name += " (Instance)";
        instance_ = sharedMaterial;
    }
    return sharedMaterial;
}

}  // namespace engine
