#pragma once
// A rigid body simulated by the physics world, built from the solid colliders on its own object.
//
// Dynamic bodies move by forces, gravity and contacts; after each step the new placement is
// written to the transform. Setting the transform of a dynamic body teleports it before the next
// step. Kinematic bodies follow their transform and push dynamic bodies without being pushed.
// The centre of mass is the volume-weighted centre of the colliders (the object's origin when it
// has none). Settings and velocities may be set at any time; forces are dropped while the body is
// out of the world (disabled component or inactive object) and for kinematic bodies.
#include <memory>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class PhysicsWorld;

namespace physics_bullet {
class BodyState;
struct Access;
}  // namespace physics_bullet

enum class ForceMode {
    Force,           // newtons, spread over the next step
    Acceleration,    // metres per second squared over the next step, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // metres per second, at once, whatever the mass
};

// Freezes motion along or about world axes.
enum RigidbodyConstraints : unsigned {
    kConstraintsNone = 0,
    kFreezePositionX = 1u << 1,
    kFreezePositionY = 1u << 2,
    kFreezePositionZ = 1u << 3,
    kFreezeRotationX = 1u << 4,
    kFreezeRotationY = 1u << 5,
    kFreezeRotationZ = 1u << 6,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
    kFreezeAll = kFreezePosition | kFreezeRotation,
};

struct RigidbodyDef {
    float mass = 1.0f;
    float drag = 0.0f;          // per second: velocity loses drag * dt of itself each step
    float angularDrag = 0.05f;  // the same for spin
    bool useGravity = true;
    bool isKinematic = false;
    unsigned constraints = kConstraintsNone;
};

class Rigidbody final : public Component {
  public:
    static constexpr unsigned kComponentKind = ComponentKind::kRigidbody;
    Rigidbody();
    explicit Rigidbody(const RigidbodyDef& def);
    // Copies the settings and velocities; the copy joins the physics world on its own.
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return def_.mass; }
    // Must be positive and finite; anything else is refused with an error.
    void SetMass(float mass);
    float drag() const { return def_.drag; }
    void SetDrag(float drag);
    float angularDrag() const { return def_.angularDrag; }
    void SetAngularDrag(float drag);
    bool useGravity() const { return def_.useGravity; }
    void SetUseGravity(bool value);
    bool isKinematic() const { return def_.isKinematic; }
    void SetKinematic(bool value);
    unsigned constraints() const { return def_.constraints; }
    void SetConstraints(unsigned flags);
    bool freezeRotation() const { return (def_.constraints & kFreezeRotation) == kFreezeRotation; }
    void SetFreezeRotation(bool value);

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    // Radians per second about world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& w);
    Vec3 worldCenterOfMass() const;

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // A push away from `position`, scaled by 1 - distance / radius to the centre of mass (none
    // beyond the radius; full strength everywhere when the radius is 0). The direction is taken
    // from a point `upwardsModifier` below the explosion, which lifts bodies more.
    void AddExplosionForce(float force, const Vec3& position, float radius,
                           float upwardsModifier = 0.0f, ForceMode mode = ForceMode::Force);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;
    // True while the body takes part in the simulation.
    bool inPhysicsWorld() const { return state_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend struct physics_bullet::Access;
    void Sanitize();
    void SettingsChanged();

    RigidbodyDef def_;
    Vec3 velocity_{0, 0, 0};  // kept while out of the world
    Vec3 angularVelocity_{0, 0, 0};
    PhysicsWorld* physics_ = nullptr;
    std::unique_ptr<physics_bullet::BodyState> state_;
};

}  // namespace engine
