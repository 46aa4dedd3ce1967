/*
 * Throws the runner from one trampoline to another. The contact closes the input gate, switches
 * the touching collider off and starts a one-second jump tween whose update callback rewrites the
 * height on the way. Two timers then end the jump independently: the tween's completion turns the
 * collider back on, while a delayed call at 0.95 s restores the gate, adds the distance and writes
 * the hazard record.
 */
#include "runner/TrampolineManager.h"

#include <cmath>

#include "core/GameTrace.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/EffectManager.h"
#include "presentation/SoundManager.h"
#include "runner/Hazards.h"
#include "runner/PlayerMovemennt.h"

namespace {

bool IsFirstEnvironment(const int& levelNum) {
    return levelNum == 0;
}

}  // namespace

void TrampolineManager::OnTriggerEnter(engine::Collider& other) {
    PlayerMovemennt* runner = hazards::RunnerOf(other);
    engine::GameObject* target = targetTrampoline.get();
    if (!runner || !target) return;
    engine::Transform* root =
        runner->movablePlayer ? runner->movablePlayer.get() : &runner->transform();

    runner->RestoreGate(PlayerMovemennt::Never());
    engine::Ref<engine::Collider> body = &other;
    // Off for the flight, so the body does not set off other triggers on its way; the completion
    // callback below turns it on again.
    other.SetEnabled(false);
    if (engine::Animator* a = runner->anim.get()) a->Play("Jump");
    if (SoundManager* sm = SoundManager::instance) sm->PlayOtherSounds(sm->trampolineJump);
    if (EffectManager* fx = EffectManager::instance)
        fx->PlayParticleEffect(fx->TrampolineJump, other.transform().position());

    startPos = root->position();
    engine::Vec3 landing = target->transform().position();
    // On the first environment the runner keeps its side of the track.
    if (const GameManager* gm = GameManager::instance; gm && IsFirstEnvironment(gm->levelNum))
        landing.x = startPos.x;

    // The tween's arc dips by |kJumpPower|; mirrored about the take-off-to-landing line it
    // rises instead.
    const engine::Vec3 from = startPos;
    engine::Ref<engine::Transform> rootRef = root;
    auto tween = engine::Tweens::Jump(*root, landing, kJumpPower, 1, kJumpSeconds)
                     .SetEase(engine::Ease::Linear);
    tween.OnUpdate([rootRef, from, landing] {
        engine::Transform* t = rootRef.get();
        if (!t) return;
        // Progress along the straight line, from the ground covered.
        const engine::Vec2 span{landing.x - from.x, landing.z - from.z};
        const float len2 = glm::dot(span, span);
        const engine::Vec3 p0 = t->position();
        // The share of the ground covered, 0 at take-off and 1 at landing. If both points lie on
        // the same ground spot, len2 is near 0 and s stays 0 instead of dividing by it.
        const float s = len2 > 1e-6f
                            ? engine::Mathf::Clamp01(
                                  glm::dot(engine::Vec2(p0.x - from.x, p0.z - from.z), span) / len2)
                            : 0.0f;
        const float lineY = from.y + (landing.y - from.y) * s;
        // Halfway between heights 0 and 2 the line is at 1; a tween height of -9 lies 10 below it
        // and becomes 11. x and z stay as the tween set them.
        t->SetPosition({p0.x, lineY + std::fabs(p0.y - lineY), p0.z});
    });
    tween.OnComplete([body] {
        if (engine::Collider* c = body.get()) c->SetEnabled(true);
    });

    // Held as references because either object may be gone when the call runs: without the runner
    // nothing happens, without the target the distance added is 0.
    engine::Ref<PlayerMovemennt> runnerRef = runner;
    engine::Ref<engine::GameObject> targetRef = target;
    const engine::Vec3 takeOff = startPos;
    engine::Tweens::DelayedCall(kGateSeconds, [runnerRef, targetRef, takeOff] {
        PlayerMovemennt* r = runnerRef.get();
        if (!r) return;
        if (VantorInit::IsFeatureEnable(GameFeatureType::Feature_1)) r->SetIsSwipeAllowed(true);
        // The gate the run is in now: closed still if the settings panel opened meanwhile.
        r->RestoreGate(r->PlayGate());
        const engine::GameObject* t = targetRef.get();
        const float added = t ? glm::distance(takeOff, t->transform().position()) : 0.0f;
        r->distanceTravelled += added;
        GameTrace::Write("hazard", {{"kind", "trampoline"}, {"distance_added", added}});
    }).SetOwner(*runner);
}
