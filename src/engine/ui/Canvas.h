#pragma once
// The root of a UI tree drawn over the 3D view, and the groups that fade or lock parts of it.
//
// A root canvas (one with no canvas above it) covers the screen: its rectangle is the screen
// size divided by the scale factor, so children laid out for the reference resolution keep their
// proportions on any screen. Canvases draw and take the pointer in sortingOrder (higher on top),
// then in hierarchy order (later on top). A canvas nested in another is part of its parent's tree.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class RectTransform;

class Canvas : public Component {
  public:
    static constexpr unsigned kComponentKind = ComponentKind::kCanvas;
    enum class ScaleMode {
        ConstantPixelSize,   // scale factor = constantScaleFactor
        ScaleWithScreenSize  // from the reference resolution, matching width or height
    };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080.0f, 1920.0f};
    // 0 matches the width, 1 the height, in between a logarithmic blend of the two.
    float matchWidthOrHeight = 0.0f;
    float constantScaleFactor = 1.0f;
    int sortingOrder = 0;

    // Screen pixels per canvas unit for the current screen size (1 for a nested canvas, whose
    // scale comes from its parents).
    float scaleFactor() const;
    // The canvas rectangle's size in canvas units.
    Vec2 size() const;
    bool isRootCanvas() const;
    RectTransform& rectTransform() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Enabled root canvases on active objects, bottom first (the order they draw in).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();

  private:
    float ScreenScale() const;
    // The screen-size scale, kept for the inputs it was worked out from (a walk asks for it
    // several times a frame, and the screen rarely changes).
    struct ScaleKey {
        int width = -1, height = -1;
        Vec2 reference{0.0f, 0.0f};
        float match = -1.0f;
        bool operator==(const ScaleKey&) const = default;
    };
    mutable ScaleKey scaleKey_{};
    mutable float scale_ = 1.0f;
};

// Fades and locks a subtree: alpha multiplies with the groups above; interactable and
// blocksRaycasts are and-ed with them, unless ignoreParentGroups cuts the chain here.
class CanvasGroup : public Component {
  public:
    static constexpr unsigned kComponentKind = ComponentKind::kCanvasGroup;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// The combined effect of the groups at and above an object.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const GameObject& go);
// Folds one object's groups into the state inherited from its parent (used by tree walks).
GroupState ApplyGroups(const GameObject& go, GroupState inherited);

}  // namespace engine::ui
