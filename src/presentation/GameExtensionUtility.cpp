/*
 * Swaps a renderer's material when it is the very object given as m1; the pointers are compared,
 * so a copy with equal properties does not match.
 */
#include "presentation/GameExtensionUtility.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

bool GameExtensionUtility::ReplaceMaterial(engine::MeshRenderer& renderer, bool shared,
                                           const std::shared_ptr<engine::Material>& m1,
                                           const std::shared_ptr<engine::Material>& m2) {
    if (!m1 || renderer.sharedMaterial != m1) return false;
    if (!shared && !renderer.hasInstancedMaterial()) return false;
    // m2 is stored without a test.
    renderer.sharedMaterial = m2;
    return true;
}
