#pragma once
// Pointer events for the UI. Each frame, before Update, the event system reads the pointer:
// a press goes to the top-most raycast target under it, a release to the element that took the
// press (wherever the release lands), and a click follows the release when it lands on that
// same element. An event goes to the first object, from the hit one upwards, that has an enabled
// component handling it. A down handler may hand the press to another object by setting
// pointerPress. A drag begins once the pointer has moved dragThreshold pixels; when the object
// dragged is not the one pressed (a list under a button), the press ends there with its up
// event and no click; dragging the pressed object itself keeps its click.
//
// The same hit list answers "what UI element is under the pointer" for game code that must
// ignore touches on the interface.
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Graphic;
class Canvas;

struct PointerEventData {
    Vec2 position{0, 0};       // screen pixels now
    Vec2 pressPosition{0, 0};  // where the press began
    Vec2 delta{0, 0};          // movement since the last event of this press
    // The object that took the press; a down handler may set another one to receive the release.
    GameObject* pointerPress = nullptr;
    GameObject* pointerCurrent = nullptr;  // the top-most hit under the pointer (may be null)
    bool dragging = false;
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the root canvas
};

// One drawable graphic of the UI, in draw order, with what its canvas groups make of it.
struct UiElement {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the root canvas
    float alpha = 1.0f;        // product of the canvas groups above
    bool blocksRaycasts = true;
    bool interactable = true;
};

// Every enabled graphic on active objects under enabled root canvases, bottom first: canvases
// by sortingOrder then hierarchy order, within a canvas parents before children and siblings
// in order. Rectangles are brought up to date on the way.
std::vector<UiElement> CollectUi();

class EventSystem : public EngineSystem {
  public:
    int order() const override { return 0; }
    void BeforeUpdate() override;
    void AfterLateUpdate() override;

    // The event system of the running engine, or nullptr.
    static EventSystem* current();

    // Raycast targets under a screen point, top-most first; only those in `layer` when it is
    // not -1.
    std::vector<RaycastResult> RaycastAll(Vec2 screenPoint, int layer = -1) const;
    // Whether the pointer is over a raycast target (of `layer`, when not -1).
    bool IsPointerOverUI(int layer = -1) const;
    // The top-most such element's object under the pointer, or nullptr.
    GameObject* PointerOverObject(int layer = -1) const;

    // The selectable pressed last (cleared when a press lands elsewhere).
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* go) { selected_ = go; }

    // Pixels the pointer must travel from the press before a drag begins.
    float dragThreshold = 10.0f;

    // Runs the layout groups of every canvas (parents first). The event system does it once a
    // frame, after LateUpdate and before drawing; the next frame's pointer reads those
    // rectangles (a rectangle switched on since is in line with its own anchors, see
    // RectTransform::OnEnable). Call it to read laid-out rectangles now.
    static void UpdateLayouts();

  private:
    void ProcessPress(Vec2 pos);
    void ProcessMove(Vec2 pos);
    void ProcessRelease(Vec2 pos);
    static void ApplyLayouts(GameObject& go);
    static void UpdateLayoutsAndSelectables();

    Ref<GameObject> pressed_;
    Ref<GameObject> dragTarget_;
    Ref<GameObject> selected_;
    Vec2 pressPosition_{0, 0};
    Vec2 lastPosition_{0, 0};
    bool pressing_ = false;
    bool eligibleForClick_ = false;
    bool dragging_ = false;
};

// The first object from `go` upwards with an active, enabled component implementing Handler.
template <class Handler>
GameObject* FindEventHandler(GameObject* go) {
    for (; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr) {
        if (!go->activeInHierarchy()) continue;
        for (const auto& c : go->components()) {
            if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get())) return go;
        }
    }
    return nullptr;
}

}  // namespace engine::ui
