/*
 * Checks collider settings, stores them and tells the physics world when a stored value really
 * changes. physics_ links a collider to its world: while it is null, setters only store, and
 * disabling or destroying the collider has nothing to undo. Enabling asks the current world to
 * refresh the whole game object, since a collider may stand alone or be merged into the object's
 * body. Each shape class hands its raw local settings over through shape(), and scaling happens
 * later in BuildShape.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsBullet.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Settings come from game code and data: refuse what would break the simulation, say so.
bool CheckFinite(const Vec3& v, const char* what, const Component& c) {
    if (Finite(v)) return true;
    Log::Error(std::string(what) + " of a collider on " + c.gameObject().name +
               " must be finite; keeping the old value");
    return false;
}

// The constructors pass a null component, which leaves the object's name out of the message. NaN
// fails the isfinite test, so it is refused like an infinity.
bool CheckLength(float v, const char* what, const Component* c) {
    if (std::isfinite(v) && v >= 0.0f) return true;
    Log::Error(std::string(what) + " of a collider" +
               (c && c->gameObject().name.size() ? " on " + c->gameObject().name : std::string()) +
               " must be finite and not negative; keeping the old value");
    return false;
}

}  // namespace

// =================================================================================================
// Collider
// =================================================================================================

Collider::Collider() = default;
// A centre that is not finite becomes zero here without a log message, unlike in SetCenter.
Collider::Collider(const Vec3& center, bool trigger)
    : center_(Finite(center) ? center : Vec3(0.0f)), trigger_(trigger) {}
// The physics members start at their defaults, so the copy does not share the original's proxy or
// registration.
Collider::Collider(const Collider& other)
    : Component(other), center_(other.center_), trigger_(other.trigger_) {}

Collider::~Collider() {
    // The derived part is already destroyed at this point, so Forget must not reach the pure
    // virtual shape().
    if (physics_) physics_->Forget(*this);
}

void Collider::SetTrigger(bool value) {
    if (trigger_ == value) return;
    trigger_ = value;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& c) {
    // An unchanged centre returns early and spares a rebuild of the shape.
    if (!CheckFinite(c, "the centre", *this) || c == center_) return;
    center_ = c;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    return rigidbody_.get();
}

bool Collider::inPhysicsWorld() const {
    // A collider merged into a body has no proxy of its own, so the flag has to be tested as well.
    return proxy_ != nullptr || partOfBody_;
}

void Collider::ShapeChanged() {
    if (physics_) physics_->ColliderChanged(*this);
}

void Collider::OnEnable() {
    if (Engine::HasCurrent()) PhysicsWorld::Get().Refresh(gameObject());
}

void Collider::OnDisable() {
    // Only a collider in the world has anything to take out.
    if (physics_) physics_->Refresh(gameObject());
}

// =================================================================================================
// Shapes
// =================================================================================================

BoxCollider::BoxCollider(const BoxColliderDef& def) : Collider(def.center, def.isTrigger) {
    if (Finite(def.size)) {
        size_ = glm::abs(def.size);
    } else {
        Log::Error("a box collider was made with a size that is not finite; using 1 x 1 x 1");
    }
}

void BoxCollider::SetSize(const Vec3& s) {
    if (!CheckFinite(s, "the size", *this)) return;
    const Vec3 a = glm::abs(s);
    // Compared after taking absolute values: setting (-2, 1, 1) on a box of (2, 1, 1) changes
    // nothing and causes no rebuild.
    if (a == size_) return;
    size_ = a;
    ShapeChanged();
}

// The centre is not part of ColliderShape; only the kind and the unscaled dimensions are passed
// on.
ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size_;
    return s;
}

SphereCollider::SphereCollider(const SphereColliderDef& def) : Collider(def.center, def.isTrigger) {
    // A refused radius leaves the member's initial 0.5 in place.
    if (CheckLength(def.radius, "the radius", nullptr)) radius_ = def.radius;
}

void SphereCollider::SetRadius(float r) {
    if (!CheckLength(r, "the radius", this) || r == radius_) return;
    radius_ = r;
    ShapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

CapsuleCollider::CapsuleCollider(const CapsuleColliderDef& def)
    : Collider(def.center, def.isTrigger) {
    if (CheckLength(def.radius, "the radius", nullptr)) radius_ = def.radius;
    if (CheckLength(def.height, "the height", nullptr)) height_ = def.height;
    if (def.direction >= 0 && def.direction <= 2) {
        direction_ = def.direction;
    } else {
        Log::Error("a capsule collider was made with direction " + std::to_string(def.direction) +
                   " (0, 1 or 2 expected); using 1 (Y)");
    }
}

void CapsuleCollider::SetRadius(float r) {
    if (!CheckLength(r, "the radius", this) || r == radius_) return;
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
    // A height below twice the radius is stored as given. CapsuleDims raises it only while
    // building, so height() still returns the value set here.
    if (!CheckLength(h, "the height", this) || h == height_) return;
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Error("capsule direction " + std::to_string(axis) + " on " + gameObject().name +
                   " is not 0, 1 or 2; keeping the old axis");
        return;
    }
    if (axis == direction_) return;
    direction_ = axis;
    ShapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    s.axis = direction_;
    return s;
}

}  // namespace engine
