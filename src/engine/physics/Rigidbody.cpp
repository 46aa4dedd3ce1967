/*
 * Holds a body's settings and velocities and forwards changes to Bullet while the body is
 * simulated. A setter checks its value, stores it in `def_` and, unless Bullet reads it before
 * each step anyway, reports through SettingsChanged() to the world in `physics_`. Motion calls go
 * straight to the btRigidBody behind `state_`; while that is null, reads fall back to stored
 * values or the transform, and forces are dropped. Enabling and disabling both end in
 * PhysicsWorld::Refresh, which brings the Bullet objects in line with the components.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/PhysicsBullet.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace physics_bullet;

namespace {
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string OnWhat(const Component& c) {
    return " on " + c.gameObject().name;
}
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::Rigidbody(const RigidbodyDef& def) : def_(def) {
    Sanitize();
}

// Velocities are read through the getters, so copying a simulated body takes Bullet's current
// values rather than the stored ones. `physics_` and `state_` stay null in the copy.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      def_(other.def_),
      velocity_(other.velocity()),
      angularVelocity_(other.angularVelocity()) {}

Rigidbody::~Rigidbody() {
    if (physics_) physics_->Forget(*this);
}

void Rigidbody::Sanitize() {
    // The finite test is needed beside the sign test: NaN compares false with everything and would
    // pass `<= 0`.
    if (!std::isfinite(def_.mass) || def_.mass <= 0.0f) {
        Log::Error("a rigidbody was made with mass " + std::to_string(def_.mass) +
                   " (positive expected); using 1");
        def_.mass = 1.0f;
    }
    if (!std::isfinite(def_.drag) || def_.drag < 0.0f) def_.drag = 0.0f;
    if (!std::isfinite(def_.angularDrag) || def_.angularDrag < 0.0f) def_.angularDrag = 0.0f;
}

void Rigidbody::SettingsChanged() {
    if (physics_) physics_->BodySettingsChanged(*this);
}

// ---- settings -----------------------------------------------------------------------------------

void Rigidbody::SetMass(float mass) {
    if (!std::isfinite(mass) || mass <= 0.0f) {
        Log::Error("rigidbody mass " + std::to_string(mass) + OnWhat(*this) +
                   " refused: it must be positive and finite");
        return;
    }
    // An unchanged value stops here, so setting the same mass every frame costs the world nothing.
    if (mass == def_.mass) return;
    def_.mass = mass;
    SettingsChanged();
}

void Rigidbody::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        Log::Error("rigidbody drag " + std::to_string(drag) + OnWhat(*this) + " refused");
        return;
    }
    def_.drag = drag;  // read before every step
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        Log::Error("rigidbody angular drag " + std::to_string(drag) + OnWhat(*this) + " refused");
        return;
    }
    def_.angularDrag = drag;
}

void Rigidbody::SetUseGravity(bool value) {
    if (value == def_.useGravity) return;
    def_.useGravity = value;
    SettingsChanged();
}

void Rigidbody::SetKinematic(bool value) {
    if (value == def_.isKinematic) return;
    def_.isKinematic = value;
    SettingsChanged();
}

void Rigidbody::SetConstraints(unsigned flags) {
    // Bits outside the six freeze flags are dropped before comparing: 0x83 becomes 0x02, which is
    // kFreezePositionX alone.
    flags &= kFreezeAll;
    if (flags == def_.constraints) return;
    def_.constraints = flags;
    SettingsChanged();
}

void Rigidbody::SetFreezeRotation(bool value) {
    // Only the rotation bits change. With kFreezePositionY (0x04) set, true gives 0x74 and false
    // leads back to 0x04.
    SetConstraints(value ? def_.constraints | kFreezeRotation
                         : def_.constraints & ~kFreezeRotation);
}

// ---- motion -------------------------------------------------------------------------------------

Vec3 Rigidbody::velocity() const {
    return state_ ? ToVec3(state_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!Finite(v)) {
        Log::Error("a velocity that is not finite" + OnWhat(*this) + " refused");
        return;
    }
    velocity_ = v;
    if (state_ && !def_.isKinematic) {
        state_->body->setLinearVelocity(ToBt(v));
        // Setting a velocity does not wake a sleeping body in Bullet, which would leave it in
        // place.
        state_->body->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return state_ ? ToVec3(state_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!Finite(w)) {
        Log::Error("an angular velocity that is not finite" + OnWhat(*this) + " refused");
        return;
    }
    angularVelocity_ = w;
    if (state_ && !def_.isKinematic) {
        state_->body->setAngularVelocity(ToBt(w));
        state_->body->activate(true);
    }
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (state_) return ToVec3(state_->body->getCenterOfMassPosition());
    return transform().position();
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    // Tested before the values are, so a force on a body out of the world is dropped without a log
    // entry.
    if (!state_ || def_.isKinematic) return;
    if (!Finite(force)) {
        Log::Error("a force that is not finite" + OnWhat(*this) + " refused");
        return;
    }
    btRigidBody& b = *state_->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            b.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass again: 5 on a mass of 2 is applied as 10 and accelerates
            // the body by 5.
            b.applyCentralForce(f * static_cast<btScalar>(def_.mass));
            break;
        case ForceMode::Impulse:
            b.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Bullet's impulse call applies the linear factor itself; a direct write must do so
            // here, or a locked axis would gain speed.
            b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor());
            break;
    }
    b.activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& position, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (!state_ || def_.isKinematic) return;
    if (!std::isfinite(force) || !Finite(position) || !std::isfinite(radius) ||
        !std::isfinite(upwardsModifier)) {
        Log::Error("an explosion with values that are not finite" + OnWhat(*this) + " refused");
        return;
    }
    const Vec3 centre = worldCenterOfMass();
    const float distance = glm::length(centre - position);
    if (radius > 0.0f && distance >= radius) return;
    // Distance counts from the true position: 4 away with radius 10 leaves 0.6, so a force of 500
    // pushes with 300. A radius of zero or less means no falloff.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // Lowering the origin tilts the push upwards: a centre 3 to the side at equal height, with
    // modifier 4, gives (3, 4, 0) and the direction (0.6, 0.8, 0).
    const Vec3 away = centre - (position - Vec3(0.0f, upwardsModifier, 0.0f));
    const float len = glm::length(away);
    // A body at the very centre of the explosion goes straight up.
    const Vec3 dir = len > 1e-6f ? away / len : Vec3(0.0f, 1.0f, 0.0f);
    AddForce(dir * (force * falloff), mode);
}

void Rigidbody::Sleep() {
    if (!state_ || def_.isKinematic) return;
    btRigidBody& b = *state_->body;
    // Cleared first, so that the body does not resume its old motion when woken.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (state_) state_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    return state_ && state_->body->getActivationState() == ISLAND_SLEEPING;
}

// ---- lifecycle ----------------------------------------------------------------------------------

void Rigidbody::OnEnable() {
    // Get() makes the world on first use and belongs to the current engine, so there must be one.
    if (Engine::HasCurrent()) PhysicsWorld::Get().Refresh(gameObject());
}

void Rigidbody::OnDisable() {
    // Goes through `physics_` rather than Get(), so disabling never creates a world.
    if (physics_) physics_->Refresh(gameObject());
}

}  // namespace engine
