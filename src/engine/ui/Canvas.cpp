/*
 * Sizes canvases for the screen, decides the order root canvases draw in, and combines the canvas
 * groups that act on an object. Enabling a canvas adds it to one shared list and disabling removes
 * it; RootCanvasesInDrawOrder filters and sorts that list, and the event system's tree walk starts
 * from the result. That walk passes group state down with ApplyGroups, object by object, while
 * GroupStateOf answers for a single object by climbing to the top of its tree first.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// Enabled canvases; refs, because a world torn down frees objects without callbacks.
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> list;
    return list;
}

// The root's place among the world's roots (they are in creation order), then sibling indices
// down to the object.
std::vector<std::size_t> HierarchyPath(const GameObject& go) {
    std::vector<std::size_t> path;
    const Transform* t = &go.transform();
    for (; t->parent(); t = t->parent())
        path.push_back(static_cast<std::size_t>(t->GetSiblingIndex()));
    path.push_back(t->gameObject().creationRank());
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

float Canvas::scaleFactor() const {
    if (!isRootCanvas()) return 1.0f;
    if (scaleMode == ScaleMode::ConstantPixelSize) {
        return constantScaleFactor > 0.0f ? constantScaleFactor : 1.0f;
    }
    const ScaleKey key{Screen::width(), Screen::height(), referenceResolution, matchWidthOrHeight};
    // The default key holds sizes of -1, so the first call on a real screen works the scale out. A
    // change to any of the four inputs does so again.
    if (key == scaleKey_) return scale_;
    scaleKey_ = key;
    scale_ = ScreenScale();
    return scale_;
}

float Canvas::ScreenScale() const {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    const bool wOk = w > 0.0f && referenceResolution.x > 0.0f;
    const bool hOk = h > 0.0f && referenceResolution.y > 0.0f;
    // A degenerate screen or reference falls back to the axis that still makes sense.
    if (!wOk && !hOk) return 1.0f;
    // Blending logarithms lets opposite ratios cancel: twice the reference width (1) and half its
    // height (-1) at match 0.5 give 2^0 = 1, where a plain average would give 1.25.
    const float logW = wOk ? std::log2(w / referenceResolution.x) : 0.0f;
    const float logH = hOk ? std::log2(h / referenceResolution.y) : 0.0f;
    float match = Mathf::Clamp01(matchWidthOrHeight);
    if (!wOk) match = 1.0f;
    if (!hOk) match = 0.0f;
    return std::exp2(logW + (logH - logW) * match);
}

Vec2 Canvas::size() const {
    if (!isRootCanvas()) return rectTransform().size();
    const float s = scaleFactor();
    return Vec2(static_cast<float>(std::max(Screen::width(), 0)),
                static_cast<float>(std::max(Screen::height(), 0))) /
           s;
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent()) {
        // A canvas above counts even while disabled, so switching off the outer canvas does not
        // turn a nested one into a root.
        if (t->gameObject().GetComponent<Canvas>()) return false;
    }
    return true;
}

RectTransform& Canvas::rectTransform() const {
    return RectOf(gameObject());
}

void Canvas::Awake() {
    RectOf(gameObject());
    // The first canvas to wake brings in the event system that runs pointer events and layouts;
    // without a current engine this step is skipped.
    if (Engine::HasCurrent()) Engine::Current().GetOrAddSystem<EventSystem>();
}

void Canvas::OnEnable() {
    auto& list = Registry();
    std::erase_if(list, [](const Ref<Canvas>& r) { return !r; });
    list.emplace_back(this);
}

void Canvas::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Canvas>& r) { return !r || r.get() == this; });
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& r : Registry()) {
        Canvas* c = r.get();
        if (c && c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
    }
    if (out.size() < 2) return out;
    // Distinct sorting orders decide alone; the places in the tree are only needed for ties.
    std::vector<int> orders;
    orders.reserve(out.size());
    for (const Canvas* c : out) orders.push_back(c->sortingOrder);
    std::sort(orders.begin(), orders.end());
    // Equal orders end up side by side once sorted: 5, 0, 5 becomes 0, 5, 5, which sends the list
    // on to the tree comparison.
    if (std::adjacent_find(orders.begin(), orders.end()) == orders.end()) {
        std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
            return a->sortingOrder < b->sortingOrder;
        });
        return out;
    }
    std::vector<std::pair<Canvas*, std::vector<std::size_t>>> keyed;
    keyed.reserve(out.size());
    for (Canvas* c : out) keyed.emplace_back(c, HierarchyPath(c->gameObject()));
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first->sortingOrder != b.first->sortingOrder)
            return a.first->sortingOrder < b.first->sortingOrder;
        // Paths compare number by number from the root down, so {0, 2} comes before {0, 10} and
        // both before {1}.
        return a.second < b.second;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i) out[i] = keyed[i].first;
    return out;
}

// ---- groups ------------------------------------------------------------------------------------

GroupState ApplyGroups(const GameObject& go, GroupState state) {
    go.ForEachComponent<CanvasGroup>([&state](const CanvasGroup& g) {
        if (!g.enabled()) return;
        const float a = Mathf::Clamp01(g.alpha);
        if (g.ignoreParentGroups) {
            // Replaces everything gathered so far, including earlier groups on this same object.
            // With 0.5 inherited, a group of alpha 0.5 gives 0.25, or 0.5 when it ignores its
            // parents.
            state = {a, g.interactable, g.blocksRaycasts};
        } else {
            state.alpha *= a;
            state.interactable = state.interactable && g.interactable;
            state.blocksRaycasts = state.blocksRaycasts && g.blocksRaycasts;
        }
    });
    return state;
}

GroupState GroupStateOf(const GameObject& go) {
    std::vector<const GameObject*> chain;
    for (const Transform* t = &go.transform(); t; t = t->parent())
        chain.push_back(&t->gameObject());
    GroupState s;
    // Runs from the root down because a group that ignores its parents must discard what lies
    // above it and still affect what lies below.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) s = ApplyGroups(**it, s);
    return s;
}

}  // namespace engine::ui
