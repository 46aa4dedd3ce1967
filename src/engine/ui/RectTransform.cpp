/*
 * Computes UI rectangles from anchors, pivot and size delta, and keeps each object's Transform in
 * step with them. Queries about world or screen space first go through SyncChain, which walks from
 * the topmost rectangle down to this object, placing each one and handing its rectangle to the
 * next. A root canvas takes its place and size from the screen, and everything below follows from
 * the parent's rectangle. The last* fields remember what the previous sync wrote, which is how the
 * next one tells a moved Transform from an edited anchoredPosition.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {
namespace {

// Only a root canvas on this very object counts; an object with a nested canvas is laid out by its
// anchors like any other.
const Canvas* DrivingCanvas(const RectTransform& rt) {
    const Canvas* c = rt.gameObject().GetComponent<Canvas>();
    return c && c->isRootCanvas() ? c : nullptr;
}

}  // namespace

RectTransform* RectTransform::parentRect() const {
    const Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// Climbs recursively until a root canvas or an object without a parent rectangle. It only computes
// and moves no Transform, so it can be called without a sync.
Rect RectTransform::rect() const {
    if (const Canvas* c = DrivingCanvas(*this)) return CanvasRect(*c);
    const RectTransform* p = parentRect();
    if (!p) return RectUnder(nullptr);
    const Rect pr = p->rect();
    return RectUnder(&pr);
}

Rect RectTransform::CanvasRect(const Canvas& c) {
    const Vec2 size = c.size();
    return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
}

Rect RectTransform::RectGiven(const Rect* parentRect) const {
    if (const Canvas* c = DrivingCanvas(*this)) return CanvasRect(*c);
    return RectUnder(parentRect);
}

// With no parent rectangle the anchors span nothing and sizeDelta is the whole size. Example:
// parent width 200, anchors 0 to 1, sizeDelta -20 gives width 180; with pivot 0.5, x starts at
// -90.
Rect RectTransform::RectUnder(const Rect* parentRect) const {
    const Vec2 parentSize = parentRect ? parentRect->size() : Vec2(0.0f);
    const Vec2 size = parentSize * (anchorMax - anchorMin) + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// The point anchoredPosition is measured from, in the parent's pivot-relative units. When the
// anchors are apart, the pivot picks the spot between them: with pivot 0.5 it is the middle of the
// anchored area.
Vec2 RectTransform::AnchorReference(const Rect* parentRect) const {
    if (!parentRect) return {0.0f, 0.0f};
    const Rect& pr = *parentRect;
    const Vec2 lo = pr.min() + pr.size() * anchorMin;
    const Vec2 hi = pr.min() + pr.size() * anchorMax;
    return lo + (hi - lo) * pivot;
}

void RectTransform::SyncSelf() const {
    if (const Canvas* c = DrivingCanvas(*this)) return SyncToScreen(*c);
    const RectTransform* p = parentRect();
    if (!p) return SyncSelfUnder(nullptr);
    const Rect pr = p->rect();
    SyncSelfUnder(&pr);
}

void RectTransform::SyncSelfGiven(const Rect* parentRect) const {
    if (const Canvas* c = DrivingCanvas(*this)) return SyncToScreen(*c);
    SyncSelfUnder(parentRect);
}

void RectTransform::SyncToScreen(const Canvas& canvas) const {
    // The screen places a root canvas; nothing else may move it.
    auto& self = const_cast<RectTransform&>(*this);
    Transform& tr = transform();
    // Only x and y come from the screen; the z already on the Transform is carried over.
    const Vec3 lp = tr.localPosition();
    const Vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    const float s = canvas.scaleFactor();
    self.anchorMin = self.anchorMax = {0.0f, 0.0f};
    self.pivot = {0.5f, 0.5f};
    self.sizeDelta = canvas.size();
    self.anchoredPosition = screen * 0.5f;
    // Only a change moves it: setting the same values would still mark the whole canvas's
    // world placements out of date, every frame.
    const Vec3 place(screen * 0.5f, lp.z);
    if (lp != place) tr.SetLocalPosition(place);
    if (tr.localScale() != Vec3(s, s, s)) tr.SetLocalScale({s, s, s});
    // Records the state just written, so that if this object later stops being a root canvas,
    // SyncSelfUnder compares against real values.
    lastLocal_ = lastAnchored_ = anchoredPosition;
    lastReference_ = {0.0f, 0.0f};
    lastParent_ = {};
    synced_ = true;
}

// Settles which side changed since the last sync, then writes the other. Example: the reference is
// 100 and anchoredPosition -10, so local x is 90; if a tween sets 95, anchoredPosition becomes -5,
// while setting anchoredPosition to -20 instead moves the Transform to 80.
void RectTransform::SyncSelfUnder(const Rect* parentRect) const {
    auto& self = const_cast<RectTransform&>(*this);
    Transform& tr = transform();
    const Vec3 lp = tr.localPosition();
    const Transform* parentTr = tr.parent();
    const ObjectId parentId = parentTr ? parentTr->id() : ObjectId{};
    const Vec2 ref = AnchorReference(parentRect);
    const Vec2 local(lp.x, lp.y);
    // The first sync has nothing to compare with, so anchoredPosition wins; it also wins when both
    // sides were changed.
    if (synced_ && local != lastLocal_ && anchoredPosition == lastAnchored_) {
        // Someone moved the Transform (a tween, a re-parent keeping the world place).
        self.anchoredPosition = local - (parentId == lastParent_ ? lastReference_ : ref);
    }
    const Vec2 want = ref + anchoredPosition;
    // The Transform is written only on a real difference, so an unchanged rectangle does not
    // disturb it.
    if (want != local) tr.SetLocalPosition({want, lp.z});
    lastLocal_ = want;
    lastAnchored_ = anchoredPosition;
    lastReference_ = ref;
    lastParent_ = parentId;
    synced_ = true;
}

void RectTransform::OnEnable() {
    Sync();
}

void RectTransform::Sync() const {
    SyncChain();
}

Rect RectTransform::SyncChain() const {
    // Parents first: a child's anchor point depends on its parent's rectangle, taken once the
    // parent is in line. Syncing moves transforms only (no callbacks), so the chain is reused.
    static thread_local std::vector<const RectTransform*> chain;
    // The vector keeps its capacity between calls. The chain ends at the first ancestor without a
    // RectTransform, even if there are others further up.
    chain.clear();
    chain.push_back(this);
    while (const RectTransform* p = chain.back()->parentRect()) chain.push_back(p);
    Rect r{};
    bool haveParent = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Rect* parent = haveParent ? &r : nullptr;
        (*it)->SyncSelfGiven(parent);
        r = (*it)->RectGiven(parent);
        haveParent = true;
    }
    return r;
}

// The sync has to come before the matrix is read, or the corners would use outdated placements.
std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = SyncChain();
    const Mat4 m = transform().localToWorldMatrix();
    auto at = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0.0f, 1.0f)); };
    return {at(r.xMin(), r.yMin()), at(r.xMin(), r.yMax()), at(r.xMax(), r.yMax()),
            at(r.xMax(), r.yMin())};
}

Rect RectTransform::screenRect() const {
    const auto c = GetWorldCorners();
    Vec2 lo(c[0]), hi(c[0]);
    for (const Vec3& p : c) {
        lo = glm::min(lo, Vec2(p));
        hi = glm::max(hi, Vec2(p));
    }
    return Rect::MinMax(lo, hi);
}

// Solved by Cramer's rule. Example: scale 2, origin (100, 50), point (120, 60): det is 4, d is
// (20, 10) and local is (10, 5).
bool RectTransform::ScreenToLocal(Vec2 screenPoint, Vec2& local) const {
    Sync();
    // Project along the view axis onto the rectangle's plane: solve o + a*ex + b*ey = p in x, y.
    const Mat4 m = transform().localToWorldMatrix();
    const Vec2 o(m[3]);
    const Vec2 ex(m[0]);
    const Vec2 ey(m[1]);
    const float det = ex.x * ey.y - ex.y * ey.x;
    // A determinant near zero means the axes are collapsed or seen edge-on, and dividing by it
    // would give useless coordinates; local is then left unwritten.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    const Vec2 d = screenPoint - o;
    local = {(d.x * ey.y - d.y * ey.x) / det, (ex.x * d.y - ex.y * d.x) / det};
    return true;
}

bool RectTransform::Contains(Vec2 screenPoint) const {
    Vec2 local;
    // The order matters: local has a value only once ScreenToLocal has returned true.
    return ScreenToLocal(screenPoint, local) && rect().Contains(local);
}

// The inverse of offsetMin and offsetMax. Margins of 10 all round are min (10, 10) and max (-10,
// -10), giving sizeDelta (-20, -20). The Transform follows at the next sync.
void RectTransform::SetOffsets(Vec2 min, Vec2 max) {
    sizeDelta = max - min;
    anchoredPosition = min + sizeDelta * pivot;
}

// Solves the size formula of RectUnder for sizeDelta: 150 wanted in a parent of 200 with anchors 0
// to 1 stores -50. An axis other than 0 is taken as y.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float value) {
    const int i = axis == 0 ? 0 : 1;
    const RectTransform* p = parentRect();
    const float parentSize = p ? p->size()[i] : 0.0f;
    sizeDelta[i] = value - parentSize * (anchorMax[i] - anchorMin[i]);
}

void RectTransform::StretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    sizeDelta = {0.0f, 0.0f};
    anchoredPosition = {0.0f, 0.0f};
}

Canvas* RectTransform::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

// Walks to the very top without stopping at the first hit, so the last canvas found is the
// highest.
Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    }
    return found;
}

GameObject& CreateUiObject(std::string name, Transform* parent) {
    GameObject& go = GameObject::Create(std::move(name), parent);
    go.layer = kLayerUI;
    go.AddComponent<RectTransform>();
    return go;
}

RectTransform& RectOf(GameObject& go) {
    if (RectTransform* rt = go.GetComponent<RectTransform>()) return *rt;
    return go.AddComponent<RectTransform>();
}

}  // namespace engine::ui
