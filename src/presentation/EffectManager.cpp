/*
 * Puts particle effects into the scene in two ways. The cloning methods all go through Spawn,
 * which checks the template name, instantiates it either free or under a parent, and starts a
 * particle system found in the clone; the manager keeps no reference to the clone. Coin rain
 * reuses the objects in CoinFallingEffect: PlayParticleOnly switches one on and a coroutine
 * switches it off again.
 */
#include "presentation/EffectManager.h"

#include "engine/base/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"

void EffectManager::Awake() {
    singleton_.Claim(*this);
}

engine::GameObject* EffectManager::Spawn(const TemplateRef& effect, const engine::Vec3& position,
                                         engine::Transform* parent) {
    // Checked before instantiating, so a misspelt or empty field costs a log entry and the caller
    // gets nullptr, which it must be ready for.
    if (!engine::Templates::Has(effect)) {
        engine::Log::Error("EffectManager: no effect template named \"" + effect + "\"");
        return nullptr;
    }
    engine::GameObject* clone = nullptr;
    if (parent) {
        // Parent first, then the world position, so the clone's offset from the parent is
        // whatever the position asks for.
        clone = &engine::Templates::Instantiate(effect, parent);
        clone->transform().SetPosition(position);
    } else {
        // The quaternion has w first, so (1, 0, 0, 0) means no rotation.
        clone = &engine::Templates::Instantiate(effect, position, engine::Quat(1, 0, 0, 0));
    }
    // A template without a particle system is still cloned and returned; there is just nothing to
    // start.
    if (auto* ps = clone->GetComponentInChildren<engine::ParticleSystem>()) ps->Play();
    return clone;
}

engine::GameObject* EffectManager::PuffeEffect(const TemplateRef& effect,
                                               const engine::Vec3& position) {
    return Spawn(effect, position, nullptr);
}

engine::GameObject* EffectManager::PlayParticleEffect(const TemplateRef& effect,
                                                      const engine::Vec3& position) {
    return Spawn(effect, position, nullptr);
}

engine::GameObject* EffectManager::PlayParticleEffect1(const TemplateRef& effect,
                                                       const engine::Vec3& position) {
    return Spawn(effect, position, nullptr);
}

engine::GameObject* EffectManager::PlayParticleEffectPlusMinus(const TemplateRef& effect,
                                                               const engine::Vec3& position,
                                                               engine::Transform& parent) {
    return Spawn(effect, position, &parent);
}

void EffectManager::PlayParticleOnly(int i) {
    // Tested while `i` is still signed: cast to size_t, -1 would become a huge index.
    if (i < 0 || i >= static_cast<int>(CoinFallingEffect.size())) {
        engine::Log::Error("EffectManager: no coin rain effect " + std::to_string(i));
        return;
    }
    engine::Ref<engine::GameObject> effect = CoinFallingEffect[static_cast<std::size_t>(i)];
    if (!effect) {
        engine::Log::Error("EffectManager: coin rain effect " + std::to_string(i) + " is gone");
        return;
    }
    effect->SetActive(true);
    if (auto* ps = effect->GetComponentInChildren<engine::ParticleSystem>()) ps->Play();
    StartCoroutine(SwitchOffLater(effect));
}

// Takes the reference by value so the coroutine owns its copy across the wait, and tests it
// afterwards because the object may be destroyed in those two seconds.
engine::Routine EffectManager::SwitchOffLater(engine::Ref<engine::GameObject> effect) {
    co_await engine::WaitForSeconds{2.0f};
    if (engine::GameObject* go = effect.get()) go->SetActive(false);
}
