#pragma once
// Colliders: box, sphere and capsule shapes on a game object, solid or trigger.
//
// A collider is in the physics world while it is enabled on an active object; switching it off,
// removing it or destroying its object takes it out at once. Without a Rigidbody on the same
// object it follows its transform (moved by game code, it still raises trigger and collision
// events). With an enabled Rigidbody on the same object, a solid collider becomes part of that
// body; a trigger collider stays separate and follows the object. Colliders on child objects are
// never merged into a parent's body (they follow their own transform), but a body ignores the
// colliders in its own subtree.
//
// Sizes are in the object's local units: the shape is scaled by the transform's lossyScale
// (absolute values; spheres and capsule radii take the largest of the axes they span).
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {

class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;

namespace physics_bullet {
struct ColliderProxy;
struct Access;
}  // namespace physics_bullet

// What the physics world builds a Bullet shape from; local units, before scaling.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 size{1, 1, 1};   // box: full size
    float radius = 0.5f;  // sphere, capsule
    float height = 2.0f;  // capsule: end to end, caps included
    int axis = 1;         // capsule: 0 X, 1 Y, 2 Z
};

class Collider : public Component {
  public:
    static constexpr unsigned kComponentKind = ComponentKind::kCollider;
    ~Collider() override;

    bool isTrigger() const { return trigger_; }
    void SetTrigger(bool value);
    // Offset of the shape from the object's origin, in local units.
    const Vec3& center() const { return center_; }
    void SetCenter(const Vec3& c);

    // The enabled Rigidbody on this object, or null.
    Rigidbody* attachedRigidbody() const;
    // True while the collider takes part in the simulation and in queries.
    bool inPhysicsWorld() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // Out of line: the proxy's type is only known to the physics sources.
    Collider();
    Collider(const Vec3& center, bool trigger);
    // Copies the settings only; the copy joins the physics world on its own.
    Collider(const Collider& other);

    virtual ColliderShape shape() const = 0;
    // Rebuilds the Bullet shape after a setting changed (no effect while out of the world).
    void ShapeChanged();

  private:
    friend class PhysicsWorld;
    friend struct physics_bullet::Access;

    Vec3 center_{0, 0, 0};
    bool trigger_ = false;
    PhysicsWorld* physics_ = nullptr;                       // set while registered
    std::unique_ptr<physics_bullet::ColliderProxy> proxy_;  // when it stands alone
    Ref<Rigidbody> rigidbody_;                              // the object's enabled body
    bool partOfBody_ = false;                               // merged into rigidbody_'s shape
};

struct BoxColliderDef {
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};
    bool isTrigger = false;
};

class BoxCollider final : public Collider {
  public:
    BoxCollider() = default;
    explicit BoxCollider(const BoxColliderDef& def);
    BoxCollider(const BoxCollider&) = default;

    const Vec3& size() const { return size_; }
    // Negative components are taken as their absolute value; non-finite sizes are refused.
    void SetSize(const Vec3& s);

  protected:
    ColliderShape shape() const override;

  private:
    Vec3 size_{1, 1, 1};
};

struct SphereColliderDef {
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    bool isTrigger = false;
};

class SphereCollider final : public Collider {
  public:
    SphereCollider() = default;
    explicit SphereCollider(const SphereColliderDef& def);
    SphereCollider(const SphereCollider&) = default;

    float radius() const { return radius_; }
    void SetRadius(float r);

  protected:
    ColliderShape shape() const override;

  private:
    float radius_ = 0.5f;
};

struct CapsuleColliderDef {
    Vec3 center{0, 0, 0};
    float radius = 0.5f;
    float height = 2.0f;  // end to end; a height below 2 * radius gives a sphere
    int direction = 1;    // axis of the capsule: 0 X, 1 Y, 2 Z
    bool isTrigger = false;
};

class CapsuleCollider final : public Collider {
  public:
    CapsuleCollider() = default;
    explicit CapsuleCollider(const CapsuleColliderDef& def);
    CapsuleCollider(const CapsuleCollider&) = default;

    float radius() const { return radius_; }
    void SetRadius(float r);
    float height() const { return height_; }
    void SetHeight(float h);
    int direction() const { return direction_; }
    // 0, 1 or 2; anything else is refused with an error and the axis stays.
    void SetDirection(int axis);

  protected:
    ColliderShape shape() const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// ---- Contact reports ---------------------------------------------------------------------------

struct ContactPoint {
    Vec3 point{0, 0, 0};   // world, midway between the two surfaces
    Vec3 normal{0, 1, 0};  // unit, from the other collider towards this one
    float separation = 0;  // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Handed to OnCollisionEnter of each side; the pointers are valid during the callback only.
struct Collision {
    Collider* collider = nullptr;    // the other collider
    Rigidbody* rigidbody = nullptr;  // its body, null when it has none
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    // The other side's velocity minus this side's, just before the step (a body falling on the
    // ground sees it pointing up). Transform-moved colliders count with their measured motion.
    Vec3 relativeVelocity{0, 0, 0};
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

}  // namespace engine
