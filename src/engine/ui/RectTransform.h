#pragma once
// The rectangle of a UI object inside its parent's rectangle: anchors (fractions of the parent),
// pivot (fraction of itself), anchored position (pivot offset from the anchor point) and size
// delta (size beyond what the anchors span), all in canvas units.
//
// The object's Transform stays the one placement the engine knows: its local position is kept at
// anchor point + anchored position (relative to the parent's pivot), and its scale and rotation
// apply as usual, so tweens that scale or move the transform move the rectangle too. Whichever
// side was changed since the last look wins: a moved Transform rewrites anchoredPosition, a new
// anchoredPosition (or new anchors, pivot or parent size) rewrites the Transform. Screen pixels
// are world units for UI: a root canvas sits at the screen centre, scaled by its scale factor.
#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Canvas;

class RectTransform : public Component {
  public:
    static constexpr unsigned kComponentKind = ComponentKind::kRectTransform;
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0.0f, 0.0f};
    Vec2 sizeDelta{100.0f, 100.0f};

    // Own rectangle in local units, relative to the pivot (x, y = -pivot * size).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // Bottom-left, top-left, top-right, bottom-right in screen pixels (world units).
    std::array<Vec3, 4> GetWorldCorners() const;
    // Axis-aligned bounds of the world corners.
    Rect screenRect() const;
    // Whether a screen point falls inside the (possibly scaled or rotated) rectangle.
    bool Contains(Vec2 screenPoint) const;
    // A screen point in this rectangle's local units (origin at the pivot); false when the
    // rectangle has collapsed (zero scale) and no local point exists.
    bool ScreenToLocal(Vec2 screenPoint, Vec2& local) const;

    // Edges relative to the anchors, as a stretched rectangle's margins.
    Vec2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vec2 offsetMax() const { return anchoredPosition + sizeDelta * (Vec2(1.0f) - pivot); }
    void SetOffsets(Vec2 min, Vec2 max);
    // Size along one axis (0 = x, 1 = y) kept while the anchors stay as they are.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretch to the parent's full rectangle.
    void StretchToParent();

    // Switched on, the Transform is brought in line at once: whatever reads it before the next
    // UI walk (a tween taking its start, a Start) finds the rectangle's place, not a stale one.
    void OnEnable() override;

    // Brings this object's Transform in line with the rectangle (and the parents' first).
    // Queries call it; the UI passes call it top-down once a frame.
    void Sync() const;
    // The same for this object alone, trusting that the parents are in line already (tree walks).
    void SyncSelf() const;
    // SyncSelf and rect() for a walk down the tree that carries each parent's rectangle
    // (nullptr: the parent has none) and has passed the root canvas already.
    void SyncSelfUnder(const Rect* parentRect) const;
    Rect RectUnder(const Rect* parentRect) const;

    // The nearest enabled canvas at or above this object, and the root one above all.
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    // The rectangle of a parent object, or nullptr when the parent has none.
    RectTransform* parentRect() const;

  private:
    Vec2 AnchorReference(const Rect* parentRect) const;
    // SyncSelf and rect() given the parent's rectangle (nullptr: the parent has none); a root
    // canvas takes the screen's instead.
    void SyncSelfGiven(const Rect* parentRect) const;
    Rect RectGiven(const Rect* parentRect) const;
    // A root canvas's placement and rectangle, from the screen.
    void SyncToScreen(const Canvas& canvas) const;
    static Rect CanvasRect(const Canvas& canvas);
    // Sync, returning this object's rectangle: each rectangle of the chain is worked out once.
    Rect SyncChain() const;

    mutable bool synced_ = false;
    mutable Vec2 lastLocal_{0, 0};
    mutable Vec2 lastAnchored_{0, 0};
    mutable Vec2 lastReference_{0, 0};
    mutable ObjectId lastParent_{};
};

// A new UI object on the UI layer with a rectangle, under `parent` (nullptr for a root).
GameObject& CreateUiObject(std::string name, Transform* parent);
// The rectangle of an object, added when missing.
RectTransform& RectOf(GameObject& go);

}  // namespace engine::ui
