#include "autoplay/Sight.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace autoplay::sight {

using engine::GameObject;
using engine::Vec2;

namespace {

bool SameText(std::string_view a, std::string_view b) {
    const auto trim = [](std::string_view s) {
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
            s.remove_prefix(1);
        while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
        return s;
    };
    a = trim(a);
    b = trim(b);
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool OnScreen(const engine::ui::Rect& r) {
    const Vec2 s = ScreenSize();
    return r.width >= 1.0f && r.height >= 1.0f && r.xMax() > 0.0f && r.yMax() > 0.0f &&
           r.xMin() < s.x && r.yMin() < s.y;
}

// Looks names up without making a string of each.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// What the open FrameView has read so far.
struct View {
    bool open = false;
    bool haveReached = false;
    // The objects of the active parts of the root canvases' trees, in walk order.
    std::vector<const GameObject*> reached;
    // Each name asked for, with what the view numbered `view` found: the names are kept from
    // view to view (a handful), what was found only within one.
    struct Shown {
        std::uint64_t view = 0;
        std::optional<engine::ui::Rect> rect;
    };
    std::unordered_map<std::string, Shown, NameHash, std::equal_to<>> shown;
    std::uint64_t view = 0;
};

View& TheView() {
    static View view;
    return view;
}

// Visits the active parts of the enabled root canvases' trees (where anything shown is).
template <class Fn>
void WalkShownTrees(Fn&& visit) {
    static thread_local std::vector<const GameObject*> stack;
    for (const engine::ui::Canvas* canvas : engine::ui::Canvas::RootCanvasesInDrawOrder()) {
        stack.clear();
        stack.push_back(&canvas->gameObject());
        while (!stack.empty()) {
            const GameObject* go = stack.back();
            stack.pop_back();
            visit(go);
            for (const engine::Transform* child : go->transform().children()) {
                if (child->gameObject().activeSelf()) stack.push_back(&child->gameObject());
            }
        }
    }
}

std::optional<engine::ui::Rect> FindShownRect(std::string_view name) {
    // A shown object is active under an enabled root canvas, so only the active parts of the
    // canvases' trees are searched (a small share of the scene); the earliest created match
    // wins, as in a walk over every object.
    const GameObject* best = nullptr;
    const auto consider = [&](const GameObject* go) {
        if (go->name == name && (!best || go->creationRank() < best->creationRank()) &&
            IsShown(*go))
            best = go;
    };
    View& v = TheView();
    if (v.open) {
        if (!v.haveReached) {
            v.reached.clear();
            WalkShownTrees([&](const GameObject* go) { v.reached.push_back(go); });
            v.haveReached = true;
        }
        for (const GameObject* go : v.reached) consider(go);
    } else {
        WalkShownTrees(consider);
    }
    if (!best) return std::nullopt;
    return best->GetComponent<engine::ui::RectTransform>()->screenRect();
}

// Nothing read is kept from one view to the next.
void Reset(bool open) {
    View& v = TheView();
    v.open = open;
    v.haveReached = false;
    v.reached.clear();
    ++v.view;
}

}  // namespace

FrameView::FrameView() {
    Reset(true);
}

FrameView::~FrameView() {
    Reset(false);
}

Vec2 ScreenSize() {
    return {static_cast<float>(engine::Screen::width()),
            static_cast<float>(engine::Screen::height())};
}

std::optional<Vec2> Project(const engine::Vec3& world) {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return std::nullopt;
    const engine::Vec3 p = cam->WorldToScreenPoint(world);
    if (!(p.z > 0.0f) || !std::isfinite(p.x) || !std::isfinite(p.y)) return std::nullopt;
    return Vec2(p.x, p.y);
}

bool IsShown(const GameObject& go) {
    if (go.destroyed() || !go.activeInHierarchy()) return false;
    const auto* rect = go.GetComponent<engine::ui::RectTransform>();
    if (!rect) return false;
    const engine::ui::Canvas* root = rect->rootCanvas();
    if (!root || !root->isActiveAndEnabled()) return false;
    if (engine::ui::GroupStateOf(go).alpha <= 0.0f) return false;
    return OnScreen(rect->screenRect());
}

std::optional<engine::ui::Rect> ShownRect(std::string_view name) {
    if (!engine::World::HasCurrent()) return std::nullopt;
    View& v = TheView();
    if (!v.open) return FindShownRect(name);
    auto it = v.shown.find(name);
    if (it == v.shown.end()) it = v.shown.try_emplace(std::string(name)).first;
    View::Shown& found = it->second;
    if (found.view != v.view) found = {v.view, FindShownRect(name)};
    return found.rect;
}

GameObject* PressTarget(Vec2 point) {
    const engine::ui::EventSystem* events = engine::ui::EventSystem::current();
    if (!events) return nullptr;
    const auto hits = events->RaycastAll(point);
    if (hits.empty()) return nullptr;
    GameObject* hit = hits.front().gameObject;
    if (GameObject* down = engine::ui::FindEventHandler<engine::ui::IPointerDownHandler>(hit))
        return down;
    return engine::ui::FindEventHandler<engine::ui::IPointerClickHandler>(hit);
}

bool PressReaches(Vec2 point, const GameObject& target) {
    for (const GameObject* go = PressTarget(point); go;) {
        if (go == &target) return true;
        const engine::Transform* parent = go->transform().parent();
        go = parent ? &parent->gameObject() : nullptr;
    }
    return false;
}

std::optional<engine::ui::Rect> FindText(std::string_view text) {
    if (!engine::World::HasCurrent()) return std::nullopt;
    for (const engine::ui::UiElement& e : engine::ui::CollectUi()) {
        const auto* t = dynamic_cast<const engine::ui::Text*>(e.graphic);
        if (!t || e.alpha <= 0.0f || t->color.a <= 0.0f || !SameText(t->text, text)) continue;
        const engine::ui::Rect r = t->rectTransform().screenRect();
        if (OnScreen(r)) return r;
    }
    return std::nullopt;
}

}  // namespace autoplay::sight
