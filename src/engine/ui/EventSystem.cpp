#include "engine/ui/EventSystem.h"

#include <exception>
#include <string>
#include <typeinfo>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
namespace {

// The object's rectangle, as GetComponent finds it. UI objects are made with the rectangle as
// their first component, so that one is tried before the search.
const RectTransform* RectOfUiObject(const GameObject& go) {
    const auto& components = go.components();
    if (!components.empty()) {
        const Component* first = components.front().get();
        if (typeid(*first) == typeid(RectTransform) && !first->markedForDestruction())
            return static_cast<const RectTransform*>(first);
    }
    return go.GetComponent<RectTransform>();
}

// Visits active objects under the enabled root canvases in draw order (parents first) with the
// canvas-group state in force there. Each rectangle is synced before its object is visited.
// Children are walked from a snapshot, so a visit may change the tree. A visit may change the
// rectangles of its object's children (layouts do), not those of the object or above it: each
// object's rectangle is taken once its visit is done and handed down to its children.
// Without kGroups the visit gets the default state and the groups are not read.
template <bool kGroups = true, class Fn>
void WalkUi(Fn&& visit) {
    struct Item {
        GameObject* go;
        GroupState state;
        bool parentHasRect;
        Rect parentRect;
    };
    static thread_local std::vector<Item> pool;
    // Walks may nest (a visit may ask for laid-out rectangles): each takes its own stack.
    std::vector<Item> stack;
    stack.swap(pool);
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        stack.clear();
        stack.push_back({&canvas->gameObject(), GroupState{}, false, Rect{}});
        while (!stack.empty()) {
            const Item it = stack.back();
            stack.pop_back();
            GameObject& go = *it.go;
            const bool root = &go == &canvas->gameObject();
            if (!root) {
                // A switched-off nested canvas hides its part of the tree.
                if (const Canvas* nested = go.GetComponent<Canvas>(); nested && !nested->enabled())
                    continue;
            }
            const GroupState state = kGroups ? ApplyGroups(go, it.state) : it.state;
            const RectTransform* rt = RectOfUiObject(go);
            if (rt) {
                if (root) {
                    rt->SyncSelf();
                } else {
                    rt->SyncSelfUnder(it.parentHasRect ? &it.parentRect : nullptr);
                }
            }
            visit(go, *canvas, state);
            Rect own{};
            if (rt)
                own =
                    root ? rt->rect() : rt->RectUnder(it.parentHasRect ? &it.parentRect : nullptr);
            const auto& kids = go.transform().children();
            for (auto k = kids.rbegin(); k != kids.rend(); ++k) {
                GameObject& child = (*k)->gameObject();
                if (child.activeSelf()) stack.push_back({&child, state, rt != nullptr, own});
            }
        }
    }
    stack.clear();
    if (stack.capacity() > pool.capacity()) stack.swap(pool);
}

// Calls every active, enabled Handler component on `go` itself (not its parents).
template <class Handler, class Method>
void ExecuteOn(GameObject* go, PointerEventData& e, Method method) {
    if (!go || !go->activeInHierarchy()) return;
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components()) {
        if (c->isActiveAndEnabled() && dynamic_cast<Handler*>(c.get()))
            targets.emplace_back(c.get());
    }
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            (dynamic_cast<Handler*>(c)->*method)(e);
        } catch (const std::exception& ex) {
            Log::Error("UI event handler on '" + go->name + "' failed: " + ex.what());
        }
    }
}

}  // namespace

std::vector<UiElement> CollectUi() {
    std::vector<UiElement> out;
    WalkUi([&](GameObject& go, Canvas& canvas, const GroupState& state) {
        go.ForEachComponent<Graphic>([&](Graphic& g) {
            if (g.isActiveAndEnabled())
                out.push_back({&g, &canvas, state.alpha, state.blocksRaycasts, state.interactable});
        });
    });
    return out;
}

void EventSystem::UpdateLayouts() {
    WalkUi<false>([](GameObject& go, Canvas&, const GroupState&) { ApplyLayouts(go); });
}

void EventSystem::ApplyLayouts(GameObject& go) {
    go.ForEachComponent<LayoutGroup>([](LayoutGroup& l) {
        if (l.isActiveAndEnabled()) l.ApplyLayout();
    });
}

void EventSystem::UpdateLayoutsAndSelectables() {
    // One walk: a selectable's look (a tint) changes no layout, and a layout only moves the
    // children of its object, which the walk reaches afterwards.
    WalkUi<false>([](GameObject& go, Canvas&, const GroupState&) {
        ApplyLayouts(go);
        go.ForEachComponent<Selectable>([](Selectable& s) {
            if (s.isActiveAndEnabled()) s.UpdateVisualState();
        });
    });
}

EventSystem* EventSystem::current() {
    return Engine::HasCurrent() ? Engine::Current().GetSystem<EventSystem>() : nullptr;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint, int layer) const {
    const std::vector<UiElement> all = CollectUi();
    std::vector<RaycastResult> hits;
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget || !it->blocksRaycasts) continue;
        if (layer >= 0 && g->gameObject().layer != layer) continue;
        if (!g->HitTest(screenPoint)) continue;
        hits.push_back({&g->gameObject(), g, it->canvas});
    }
    return hits;
}

bool EventSystem::IsPointerOverUI(int layer) const {
    return PointerOverObject(layer) != nullptr;
}

GameObject* EventSystem::PointerOverObject(int layer) const {
    const Vec3 p = Input::mousePosition();
    const auto hits = RaycastAll(Vec2(p.x, p.y), layer);
    return hits.empty() ? nullptr : hits.front().gameObject;
}

// ---- pointer -----------------------------------------------------------------------------------

void EventSystem::BeforeUpdate() {
    const InputState& in = Input::S();
    const Vec2 pos = in.pointer;
    if (in.pressedThisFrame) ProcessPress(pos);
    if (in.held && !in.pressedThisFrame) ProcessMove(pos);
    if (in.releasedThisFrame) ProcessRelease(pos);
}

void EventSystem::AfterLateUpdate() {
    UpdateLayoutsAndSelectables();
}

void EventSystem::ProcessPress(Vec2 pos) {
    const auto hits = RaycastAll(pos);
    GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject;
    // A press away from the selected element deselects it; a selectable pressed selects itself.
    if (FindEventHandler<Selectable>(hit) != selected_.get()) selected_.reset();
    GameObject* down = FindEventHandler<IPointerDownHandler>(hit);
    // Something that only clicks still owns the press, so that its click can follow.
    PointerEventData e{pos, pos,  {0, 0}, down ? down : FindEventHandler<IPointerClickHandler>(hit),
                       hit, false};
    if (down) ExecuteOn<IPointerDownHandler>(down, e, &IPointerDownHandler::OnPointerDown);
    // A down handler may hand the press on by replacing e.pointerPress: the release (and a
    // click, should the release land there) then goes to that object.
    pressed_ = e.pointerPress;
    dragTarget_ = FindEventHandler<IDragHandler>(hit);
    pressing_ = true;
    eligibleForClick_ = true;
    dragging_ = false;
    pressPosition_ = lastPosition_ = pos;
}

void EventSystem::ProcessMove(Vec2 pos) {
    if (!pressing_) return;
    GameObject* drag = dragTarget_.get();
    PointerEventData e{pos,     pressPosition_, pos - lastPosition_, pressed_.get(),
                       nullptr, dragging_};
    if (drag && !dragging_ && glm::length(pos - pressPosition_) >= dragThreshold) {
        dragging_ = true;
        e.dragging = true;
        ExecuteOn<IBeginDragHandler>(drag, e, &IBeginDragHandler::OnBeginDrag);
        // Dragging something other than what was pressed (a list under a button) ends the press.
        if (GameObject* p = pressed_.get(); p && p != drag) {
            ExecuteOn<IPointerUpHandler>(p, e, &IPointerUpHandler::OnPointerUp);
            pressed_.reset();
            eligibleForClick_ = false;
        }
    }
    if (dragging_ && drag && pos != lastPosition_)
        ExecuteOn<IDragHandler>(drag, e, &IDragHandler::OnDrag);
    lastPosition_ = pos;
}

void EventSystem::ProcessRelease(Vec2 pos) {
    if (!pressing_) return;
    ProcessMove(pos);
    const auto hits = RaycastAll(pos);
    GameObject* hit = hits.empty() ? nullptr : hits.front().gameObject;
    GameObject* pressed = pressed_.get();
    PointerEventData e{pos, pressPosition_, pos - lastPosition_, pressed, hit, dragging_};
    if (pressed) ExecuteOn<IPointerUpHandler>(pressed, e, &IPointerUpHandler::OnPointerUp);
    // The click needs the release over the element that took the press.
    pressed = pressed_.get();
    if (pressed && eligibleForClick_ && FindEventHandler<IPointerClickHandler>(hit) == pressed)
        ExecuteOn<IPointerClickHandler>(pressed, e, &IPointerClickHandler::OnPointerClick);
    if (dragging_) {
        if (GameObject* drag = dragTarget_.get())
            ExecuteOn<IEndDragHandler>(drag, e, &IEndDragHandler::OnEndDrag);
    }
    pressed_.reset();
    dragTarget_.reset();
    pressing_ = false;
    dragging_ = false;
    eligibleForClick_ = false;
}

}  // namespace engine::ui
