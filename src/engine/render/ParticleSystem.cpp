/*
 * Runs an emitter in steps. Each Simulate call ages and moves the live particles, then advances
 * the cycle clock, firing bursts and the steady rate through Emit, and last checks whether the
 * system has run dry. Play and Stop only set flags and the clock; the stop action waits in Finish
 * until emission has ended and the pool is empty. Colour, size and world position are worked out
 * on request from a particle's start values and age.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {

float MinMax::Sample() const {
    // Equal bounds take nothing from the random stream, so turning a constant into a range shifts
    // the draws after it.
    return min == max ? min : Random::Cosmetic().Range(min, max);
}

// =================================================================================================
// Control
// =================================================================================================

void ParticleSystem::Play(bool withChildren) {
    if (withChildren) {
        // The list has to include this object's own system, since nothing else starts it before
        // the return.
        for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>())
            ps->Play(false);
        return;
    }
    // A playing system is not restarted. That includes a non-looping one past its duration whose
    // last particles are still alive.
    if (playing_) return;
    playing_ = true;
    emitting_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
}

void ParticleSystem::Stop(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>())
            ps->Stop(false);
        return;
    }
    // Finish needs a sign that a run has ended, because playing_ is cleared here while particles
    // may live on. Stopping an idle system raises no flag.
    if (playing_ || emitting_) finishPending_ = true;
    playing_ = false;
    emitting_ = false;
}

void ParticleSystem::Clear(bool withChildren) {
    if (withChildren) {
        for (ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>())
            ps->Clear(false);
        return;
    }
    particles_.clear();
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (emitting_ || !particles_.empty()) return true;
    if (!withChildren) return false;
    for (const ParticleSystem* ps : gameObject().GetComponentsInChildren<ParticleSystem>()) {
        if (ps != this && ps->IsAlive(false)) return true;
    }
    return false;
}

void ParticleSystem::Emit(int count) {
    // Particles beyond maxParticles are dropped, not queued: with 990 live and a limit of 1000,
    // Emit(20) adds 10.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) EmitOne();
}

// =================================================================================================
// Simulation
// =================================================================================================

void ParticleSystem::EmitOne() {
    Vec3 pos(0.0f), dir(0, 0, 1);
    switch (shape) {
        case ParticleShape::Point:
            dir = Random::Cosmetic().onUnitSphere();
            break;
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            dir = Random::Cosmetic().onUnitSphere();
            if (shape == ParticleShape::Hemisphere && dir.z < 0.0f) dir.z = -dir.z;
            // The cube root spreads particles evenly through the volume: a draw of 0.125 gives
            // half the radius, which encloses an eighth of the sphere. Without it they would crowd
            // the centre.
            pos = dir * (radius * std::cbrt(Random::Cosmetic().value()));
            break;
        }
        case ParticleShape::Cone: {
            // The same disc point places the particle and tilts its direction, so the spray
            // opens outwards like a cone instead of crossing itself.
            const Vec2 c = Random::Cosmetic().insideUnitCircle();
            // The clamp keeps the tangent finite and positive. At 45 degrees spread is 1, so a
            // particle on the rim leaves at 45 degrees and one at the centre goes straight along
            // +Z.
            const float spread = std::tan(glm::radians(Mathf::Clamp(angle, 0.0f, 89.0f)));
            pos = Vec3(c.x * radius, c.y * radius, 0.0f);
            dir = glm::normalize(Vec3(c.x * spread, c.y * spread, 1.0f));
            break;
        }
    }
    Particle p{};
    const float speed = startSpeed.Sample();
    if (simulationSpace == ParticleSpace::World) {
        p.position = transform().TransformPoint(pos);
        // Only the rotation is applied here, so the object's scale does not change the speed.
        p.velocity = transform().rotation() * dir * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    p.color =
        startColorMax ? Lerp(startColor, *startColorMax, Random::Cosmetic().value()) : startColor;
    p.size = startSize.Sample();
    p.rotation = startRotation.Sample();
    p.angularVelocity = rotationSpeed.Sample();
    p.age = 0.0f;
    // The floor keeps the age / lifetime division in ColorOf and SizeOf away from zero.
    p.lifetime = std::max(startLifetime.Sample(), 1e-4f);
    particles_.push_back(p);
}

void ParticleSystem::RunBursts(float from, float to) {
    for (const ParticleBurst& b : bursts) {
        // The range is half open, so a burst on the boundary between two steps fires once, in the
        // later one. A burst timed at or past the cycle's end does not fire.
        if (b.time >= from && b.time < to) Emit(b.count);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.0f || !std::isfinite(dt)) return;

    // Age and move the live particles; the dead leave by swap (order does not matter, the
    // renderer sorts by depth).
    Vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    // Local particles move in the object's axes, so world down is turned into them; otherwise a
    // tilted object would tilt the fall.
    if (simulationSpace == ParticleSpace::Local && gravityModifier != 0.0f)
        gravity = transform().InverseTransformDirection(gravity);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles_.back();
            particles_.pop_back();
            // The index stays put, because the particle swapped into this slot has not been aged
            // yet.
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        ++i;
    }

    // Emission follows the ageing pass, so new particles stay at age 0 until the next step.
    if (emitting_) {
        const float cycle = std::max(duration, 1e-3f);
        float remaining = dt;
        // A long step may cross several loop ends; each crossing fires that cycle's bursts.
        while (emitting_) {
            const float from = time_;
            const float to = time_ + remaining;
            if (to < cycle) {
                RunBursts(from, to);
                time_ = to;
                break;
            }
            RunBursts(from, cycle);
            // With a cycle of 5, time_ at 4.9 and a step of 0.3, the first pass covers 4.9 to 5
            // and the next 0 to 0.2.
            remaining = to - cycle;
            if (looping) {
                time_ = 0.0f;
                // When a step ends exactly on the loop point, bursts at time 0 wait for the next
                // step.
                if (remaining <= 0.0f) break;
            } else {
                time_ = cycle;
                emitting_ = false;
            }
        }
        // The fraction carries over so that low rates still emit: at 10 per second and steps of
        // 0.016, the seventh step reaches 1.12, emits one and keeps 0.12.
        emitCarry_ += rateOverTime * dt;
        const int n = static_cast<int>(std::floor(emitCarry_));
        emitCarry_ -= static_cast<float>(n);
        Emit(n);
    }

    if (!emitting_ && particles_.empty()) Finish();
}

void ParticleSystem::Finish() {
    // An idle system gets here on every step, so the flags let the stop action run once per run.
    // Particles from Emit on a system that was not played do not trigger it.
    if (!playing_ && !finishPending_) return;
    playing_ = false;
    finishPending_ = false;
    switch (stopAction) {
        case ParticleStopAction::None:
            break;
        case ParticleStopAction::Disable:
            gameObject().SetActive(false);
            break;
        case ParticleStopAction::Destroy:
            World::Current().Destroy(gameObject());
            break;
    }
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    if (!endColor) return p.color;
    return Lerp(p.color, *endColor, Mathf::Clamp01(p.age / p.lifetime));
}

float ParticleSystem::SizeOf(const Particle& p) const {
    if (endSizeFactor == 1.0f) return p.size;
    return p.size * Mathf::LerpUnclamped(1.0f, endSizeFactor, Mathf::Clamp01(p.age / p.lifetime));
}

Vec3 ParticleSystem::WorldPositionOf(const Particle& p) const {
    if (simulationSpace == ParticleSpace::World) return p.position;
    return transform().TransformPoint(p.position);
}

// =================================================================================================
// Lifecycle
// =================================================================================================

void ParticleSystem::OnEnable() {
    Join(this);
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Leave();
    Stop(false);
    particles_.clear();
    // Stop may just have raised this flag; clearing it keeps the stop action from running after
    // the object is enabled again.
    finishPending_ = false;
}

void ParticleSystem::Update() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace engine
