/*
 * Ends effects by watching their particle systems. ParticleAutoDestroy polls from a coroutine
 * begun at each enable, DestroyParticle polls in Update, and ContinueParticle destroys nothing and
 * just clears the looping flag.
 */
#include "presentation/ParticleCleanup.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

void ParticleAutoDestroy::OnEnable() {
    if (!particles) particles = GetComponent<engine::ParticleSystem>();
    if (!particles) return;
    // Stops the check of an earlier enable, so two never run at once.
    if (check_) StopCoroutine(check_);
    check_ = StartCoroutine(CheckIfAlive());
}

engine::Routine ParticleAutoDestroy::CheckIfAlive() {
    // Waits before the first test, since a system that has not begun playing would count as
    // finished.
    co_await engine::WaitForSeconds{0.1f};
    while (true) {
        engine::ParticleSystem* system = particles.get();
        if (!system || !system->isPlaying() || !system->IsAlive(true)) break;
        co_await engine::WaitForSeconds{0.1f};
    }
    check_ = {};
    engine::Destroy(gameObject());
}

void DestroyParticle::Awake() {
    if (!ps) ps = GetComponent<engine::ParticleSystem>();
}

void DestroyParticle::Update() {
    engine::ParticleSystem* system = ps.get();
    if (system && !system->isPlaying()) engine::Destroy(gameObject(), 0.5f);
}

void ContinueParticle::Start() {
    if (!ps) ps = GetComponent<engine::ParticleSystem>();
    if (engine::ParticleSystem* system = ps.get()) system->looping = false;
}
