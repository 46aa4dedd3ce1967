#pragma once
// Layout groups place their active children's rectangles, in sibling order, once a frame before
// drawing, which the next frame's pointer reads (EventSystem::UpdateLayouts, or ApplyLayout
// directly).
// Children they place get top-left anchors; anything else on them is left as it is.
#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class RectTransform;

class LayoutGroup : public Component {
  public:
    static constexpr unsigned kComponentKind = ComponentKind::kLayoutGroup;
    Padding padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual void ApplyLayout() = 0;
    void Awake() override;

  protected:
    // Places a child so that its top-left corner is at (x, y) from the parent's top-left
    // corner (y downwards), with the given size.
    static void Place(RectTransform& child, float x, float y, Vec2 size);
};

class GridLayoutGroup : public LayoutGroup {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing{0.0f, 0.0f};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void ApplyLayout() override;
};

// A row (horizontal) or column (vertical) of children. Without childControl the children keep
// their sizes; with it, childForceExpand shares the free length out (main axis) or stretches
// them to the full thickness (cross axis).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
  public:
    float spacing = 0.0f;
    bool childControlWidth = false;
    bool childControlHeight = false;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool reverseArrangement = false;

    void ApplyLayout() override;

  protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

  private:
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
  public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

}  // namespace engine::ui
