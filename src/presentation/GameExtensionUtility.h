#pragma once
// Small helpers on engine objects that several views share.
#include <memory>

namespace engine {
class Material;
class MeshRenderer;
}  // namespace engine

class GameExtensionUtility {
  public:
    GameExtensionUtility() = delete;

    // Replaces m1 by m2 in the renderer's material: the shared one (`shared`), or the renderer's
    // own copy (only when it has one; asking for it would make one that is never m1). False,
    // with nothing changed, when m1 is not the material there (or is null).
    static bool ReplaceMaterial(engine::MeshRenderer& renderer, bool shared,
                                const std::shared_ptr<engine::Material>& m1,
                                const std::shared_ptr<engine::Material>& m2);
};
