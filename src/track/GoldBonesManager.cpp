#include "track/GoldBonesManager.h"

#include <cmath>

#include "economy/ParticleCollectionEffect.h"
#include "engine/base/Math.h"
#include "engine/base/Time.h"
#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "flow/GameManager.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "runner/PlayerMovemennt.h"

void GoldBonesManager::Start() {
    posOffset = transform().position();
}

void GoldBonesManager::Update() {
    const float s = shouldAdd ? degreesPerSecond : -degreesPerSecond;
    // The yaw is read before turning, in the bone's own frame: the group points turn with the
    // path, so the world yaw of a bone on a bend says nothing about its sway.
    const float b = std::fmod(transform().localEulerAngles().y + s, 360.0f);
    transform().Rotate(engine::Vec3(0.0f, s * engine::Time::deltaTime() * degreesPerSecond, 0.0f));
    if (b > 45.0f && b < 315.0f) shouldAdd = !shouldAdd;

    tempPos = posOffset;
    const float fixedTime = static_cast<float>(engine::Time::S().fixedTime);
    tempPos.y += amplitude * std::sin(fixedTime * engine::Mathf::PI * frequency);
    transform().SetPosition(tempPos);
}

void GoldBonesManager::OnTriggerEnter(engine::Collider& other) {
    if (isCollided || !other.gameObject().CompareTag("Player")) return;
    // The runner's second collider is for the hazards that need it; track pick-ups ignore it.
    if (const auto* runner = other.gameObject().GetComponentInParent<PlayerMovemennt>();
        runner && runner->extraCollider.get() == &other)
        return;
    isCollided = true;
    const engine::Vec3 at = transform().position();
    if (const UIManager* ui = UIManager::Instance) {
        if (ParticleCollectionEffect* fx = ui->goldBoneCollectionEffect.get())
            fx->DisplayEffectUsingWorldPosition(at, 1, 0.0f);
    }
    SoundManager::HeavyImpactIfEnabled();
    if (SoundManager* sound = SoundManager::instance)
        sound->PlayOtherSounds(sound->goldenBoneCollection);
    if (GameManager* gm = GameManager::instance) gm->GoldBoneCalculation();
    engine::Destroy(gameObject());
}
