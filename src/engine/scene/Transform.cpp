/*
 * Turns local placements in a tree into world ones and back, working out world values on read.
 * Setters store local values and call Invalidate, which marks the subtree; getters go through
 * UpdateWorld or UpdateMatrix, which bring the parent up to date first. World setters convert into
 * the parent's space, so the local fields stay the one source of truth. Code that writes those
 * fields directly must call Invalidate afterwards, or stale cached values are returned.
 */
#include "engine/scene/Transform.h"

#include <algorithm>
#include <iterator>

#include "engine/scene/GameObject.h"

namespace engine {

// The counters move only on the step from clean to dirty: three SetLocalPosition calls with no
// world read between them raise worldVersion_ once.
void Transform::Invalidate() {
    if (worldDirty_) return;
    worldDirty_ = true;
    matrixDirty_ = true;
    ++worldVersion_;
    ++changeEpoch_;
    for (Transform* c : children_) c->Invalidate();
}

void Transform::UpdateWorld() const {
    if (!worldDirty_) return;
    // The same expressions, in the same order, as walking the parent chain on every read.
    if (parent_) {
        // The parent has to be clean before this transform is marked clean, or a later Invalidate
        // on the parent would return early and never reach this one.
        parent_->UpdateMatrix();
        worldPosition_ = Vec3(parent_->world_ * Vec4(localPosition_, 1.0f));
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    worldDirty_ = false;
}

void Transform::UpdateMatrix() const {
    UpdateWorld();
    if (!matrixDirty_) return;
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    if (parent_) {
        parent_->UpdateMatrix();
        world_ = parent_->world_ * local;
    } else {
        world_ = local;
    }
    matrixDirty_ = false;
}

Vec3 Transform::position() const {
    UpdateWorld();
    return worldPosition_;
}

void Transform::SetPosition(const Vec3& p) {
    // With a parent at (10,0,0) and scale 2, p = (12,0,0) is stored as (1,0,0). The parent's
    // matrix is inverted for this, so its scale must be non-zero on every axis.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Invalidate();
}

Quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quat& q) {
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Invalidate();
}

Vec3 Transform::lossyScale() const {
    UpdateWorld();
    return worldScale_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.0f));
}

void Transform::Translate(const Vec3& delta, Space space) {
    if (space == Space::World) {
        SetPosition(position() + delta);
    } else {
        SetPosition(position() + rotation() * delta);
    }
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    const Quat q = EulerToQuat(eulerDegrees);
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes, on the left about the
        // world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
    const Quat q = AngleAxis(degrees, axis);
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = AngleAxis(degrees, axis);
    // The offset from the point is turned, then the object itself by the same angle, so it keeps
    // the same side towards the point. Half a turn about y around the origin takes (1,0,0) to
    // (-1,0,0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vec3& worldPoint, const Vec3& worldUp) {
    const Vec3 d = worldPoint - position();
    if (glm::length(d) < 1e-9f) return;
    SetRotation(LookRotation(d, worldUp));
}

void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    const auto it = std::find(siblings.rbegin(), siblings.rend(), this);
    // base() of a reverse iterator points one past its element, so the iterator is advanced first
    // to erase the element that was found.
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
    parent_ = nullptr;
    Invalidate();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Refuse cycles: a transform cannot become a child of its own descendant.
    for (Transform* p = newParent; p; p = p->parent_) {
        if (p == this) return;
    }
    // The world placement is read only when it is kept (a fresh object's parenting skips it).
    const Vec3 wp = worldPositionStays ? position() : Vec3(0.0f);
    const Quat wr = worldPositionStays ? rotation() : Quat(1, 0, 0, 0);
    const Vec3 ws = worldPositionStays ? lossyScale() : Vec3(1.0f);
    DetachFromParent();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    Invalidate();
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        const Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1.0f);
        // World scale 3 under a parent scale of 2 gives 1.5; an axis where the parent's scale is 0
        // takes the world value as it is, to avoid dividing by zero.
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                           ps.z != 0 ? ws.z / ps.z : ws.z);
        Invalidate();
    }
    gameObject().OnParentChanged();
}

// Takes the first child with a matching name at each level and does not go back: with two children
// named Arm, Arm/Hand is looked up in the first only. An empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : current->children_) {
            if (c->gameObject().name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(current);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    // Removed first, so index counts the other siblings: in a, b, c, moving a to 1 gives b, a, c.
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    const auto at = static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(s.size())));
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(at), this);
}

}  // namespace engine
