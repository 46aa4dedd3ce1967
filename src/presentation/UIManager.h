#pragma once
// Registry of the shared on-screen effect views, so hazards and fights can reach them without
// wiring of their own. The view classes belong to the fight and economy code; they are only
// named here, and whoever calls through a field includes the view's own header.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSingleton.h"

class DamageEffectView;
class SkillFallingEffectView;
class ParticleCollectionEffect;

class UIManager : public engine::Component {
  public:
    // The scene's one UIManager (see engine::SceneSingleton).
    static inline UIManager* Instance = nullptr;

    engine::Ref<DamageEffectView> damageEffectView;
    engine::Ref<SkillFallingEffectView> skillFallingEffectView;
    // Icons flying to the bullet, coin and golden-bone counters.
    engine::Ref<ParticleCollectionEffect> bulletCollectionEffect;
    engine::Ref<ParticleCollectionEffect> mainCashCollectionEffect;
    engine::Ref<ParticleCollectionEffect> goldBoneCollectionEffect;

    void Awake() override;

  private:
    engine::SceneSingleton<UIManager> singleton_{Instance, "UIManager"};
};
