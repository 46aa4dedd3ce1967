#pragma once
// Registry of the shared on-screen effect views, so hazards and fights can reach them without
// wiring of their own. The view classes belong to the fight and economy code; they are only
// named here, and whoever calls through a field includes the view's own header.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class DamageEffectView;
class SkillFallingEffectView;
class CoinEffect_Midpath;

class UIManager : public engine::Component {
  public:
    // The last one created; cleared when that one goes.
    static UIManager* Instance;

    engine::Ref<DamageEffectView> damageEffectView;
    engine::Ref<SkillFallingEffectView> skillFallingEffectView;
    engine::Ref<CoinEffect_Midpath> bulletCollectionEffect;
    engine::Ref<CoinEffect_Midpath> mainCashCollectionEffect;
    engine::Ref<CoinEffect_Midpath> goldBoneCollectionEffect;

    ~UIManager() override;
    void Awake() override;
    void OnDestroy() override;
};
