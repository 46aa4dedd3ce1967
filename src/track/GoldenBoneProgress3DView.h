#pragma once
// The golden human of the progress screen: a figure whose parts turn golden from the feet up
// as the mask object rises. The mask's local position runs from startPos (0 %) to endPos
// (100 %); every listed mesh whose centre lies below the mask's height draws its golden
// material, the rest their normal one.
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Material;
class MeshRenderer;
}  // namespace engine

class GoldenBoneProgress3DView : public engine::Component {
  public:
    engine::Ref<engine::GameObject> maskingObject;
    engine::Vec3 startPos{0.0f};
    engine::Vec3 endPos{0.0f, 1.0f, 0.0f};

    // A mesh of the figure and its two looks.
    struct FillPart {
        engine::Ref<engine::MeshRenderer> renderer;
        std::shared_ptr<engine::Material> whiteMaterial;
        std::shared_ptr<engine::Material> goldenMaterial;
    };
    std::vector<FillPart> fillParts;

    float currentProgress() const { return currentProgress_; }
    // Stores p; the mask moves to startPos + (endPos - startPos) * clamp01(p).
    void UpdateProgress(float p);

    // Gives each mesh the look its height calls for (LateUpdate does it every frame).
    void ApplyFill();
    // Meshes drawing golden now.
    int goldenCount() const;

    void LateUpdate() override { ApplyFill(); }

  private:
    float currentProgress_ = 0.0f;
};
