/*
 * Bursts append particle records to one vector, and LateUpdate ages and moves them in a single
 * pass, then announces the landings. Both Burst forms reduce their origin to the object's local
 * plane and share EmitAt. From there a particle either flies freely under gravity and drag or is
 * eased towards the attractor. The size, colour and screen position helpers only read a record.
 */
#include "engine/ui/UiParticles.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void UiParticleSystem::Burst(int count) {
    const RectTransform& rt = rectTransform();
    rt.Sync();
    EmitAt(count, rt.rect().center());
}

void UiParticleSystem::Burst(int count, Vec2 screenPoint) {
    Vec2 local;
    if (!rectTransform().ScreenToLocal(screenPoint, local)) return;  // collapsed: nowhere to be
    EmitAt(count, local);
}

void UiParticleSystem::EmitAt(int count, Vec2 local) {
    RandomStream& rng = Random::Cosmetic();
    // If maxParticles is lowered below the live count, room stays at 0 and nothing is added.
    const int room = std::max(0, maxParticles - particleCount());
    count = std::min(count, room);
    for (int i = 0; i < count; ++i) {
        UiParticle p{};
        // With direction 90 and spread 90 the angles run from 45 to 135 degrees.
        const float a = glm::radians(direction + rng.Range(-0.5f, 0.5f) * spread);
        const Vec2 dir(std::cos(a), std::sin(a));
        p.position = local;
        if (spawnRadius > 0.0f) p.position += rng.insideUnitCircle() * spawnRadius;
        p.velocity = dir * startSpeed.Sample();
        p.size = startSize.Sample();
        p.rotation = startRotation.Sample();
        p.angularVelocity = rotationSpeed.Sample();
        // The floor keeps SizeOf and ColorOf from dividing by zero.
        p.lifetime = std::max(startLifetime.Sample(), 1e-3f);
        particles_.push_back(p);
    }
}

bool UiParticleSystem::TargetLocal(Vec2& out) const {
    const RectTransform* target = attractor.get();
    if (!target || !target->gameObject().activeInHierarchy()) return false;
    target->Sync();
    return rectTransform().ScreenToLocal(target->screenRect().center(), out);
}

void UiParticleSystem::Simulate(float dt) {
    // Written as a negation so that a NaN dt is turned away too.
    if (!(dt > 0.0f) || particles_.empty()) return;
    Vec2 target(0.0f);
    const bool pulled = TargetLocal(target);
    // Drag 2 at dt 0.1 keeps 0.8 of the velocity; the clamp stops a long frame from reversing it.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    int landed = 0;
    for (std::size_t i = 0; i < particles_.size();) {
        UiParticle& p = particles_[i];
        p.age += dt;
        p.rotation += p.angularVelocity * dt;
        bool gone = false;
        if (pulled && p.age >= attractDelay) {
            if (!p.attracted) {
                p.attracted = true;
                p.pullFrom = p.position;
            }
            // With delay 0.25 and duration 0.6, an age of 0.55 gives u = 0.5.
            const float u =
                attractDuration > 0.0f ? (p.age - attractDelay) / attractDuration : 1.0f;
            if (u >= 1.0f) {
                gone = true;
                ++landed;
            } else {
                p.position = p.pullFrom + (target - p.pullFrom) * Evaluate(attractEase, u);
            }
        } else {
            p.attracted = false;  // a lost target sets the particle free again
            p.velocity.y -= gravity * dt;
            p.velocity *= keep;
            p.position += p.velocity * dt;
            // While a target exists, lifetime doesn't end a particle still waiting for its pull.
            gone = !pulled && p.age >= p.lifetime;
        }
        if (gone) {
            // The last particle fills the gap, so i stays put to process it next; order is not
            // kept.
            particles_[i] = particles_.back();
            particles_.pop_back();
        } else {
            ++i;
        }
    }
    // After the step: a listener may burst again or clear the system.
    for (int k = 0; k < landed; ++k) onParticleArrived.Invoke();
}

float UiParticleSystem::SizeOf(const UiParticle& p) const {
    const float t = p.attracted ? 0.0f : Mathf::Clamp01(p.age / p.lifetime);
    return p.size * Mathf::LerpUnclamped(1.0f, endSizeFactor, t);
}

Color UiParticleSystem::ColorOf(const UiParticle& p) const {
    if (!fadeColor || p.attracted) return color;
    return Lerp(color, endColor, Mathf::Clamp01(p.age / p.lifetime));
}

Vec2 UiParticleSystem::ScreenPositionOf(const UiParticle& p) const {
    rectTransform().Sync();
    return Vec2(transform().localToWorldMatrix() * Vec4(p.position, 0.0f, 1.0f));
}

void UiParticleSystem::LateUpdate() {
    Simulate(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace engine::ui
