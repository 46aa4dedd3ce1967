/*
 * Turns a progress fraction into a mask height, and that height into one of two materials for each
 * listed mesh. UpdateProgress moves the mask and repaints at once, while ApplyFill depends only on
 * where the mask stands.
 */
#include "track/GoldenBoneProgress3DView.h"

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"

void GoldenBoneProgress3DView::UpdateProgress(float p) {
    // Kept unclamped, so currentProgress() can return more than 1 while the mask stops at endPos.
    currentProgress_ = p;
    const float k = std::clamp(p, 0.0f, 1.0f);
    if (engine::GameObject* mask = maskingObject.get())
        mask->transform().SetLocalPosition(startPos + (endPos - startPos) * k);
    ApplyFill();
}

void GoldenBoneProgress3DView::ApplyFill() {
    const engine::GameObject* mask = maskingObject.get();
    if (!mask) return;
    // World heights, since the mask and the meshes may hang under different parents.
    const float level = mask->transform().position().y;
    for (const FillPart& part : fillParts) {
        engine::MeshRenderer* r = part.renderer.get();
        if (!r) continue;
        const bool golden = r->transform().position().y < level;
        const auto& want = golden ? part.goldenMaterial : part.whiteMaterial;
        if (want && r->sharedMaterial != want) r->sharedMaterial = want;
    }
}

int GoldenBoneProgress3DView::goldenCount() const {
    int n = 0;
    for (const FillPart& part : fillParts) {
        const engine::MeshRenderer* r = part.renderer.get();
        if (r && part.goldenMaterial && r->sharedMaterial == part.goldenMaterial) ++n;
    }
    return n;
}
