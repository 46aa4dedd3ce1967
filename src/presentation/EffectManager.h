#pragma once
// Shows particle effects at points of the scene for the rest of the game. Effects are engine
// templates named by the fields below; a clone plays once and cleans itself up (the templates
// carry ParticleAutoDestroy or a timer). The coin rain objects live in the scene and are only
// switched on and off.
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneSingleton.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The name of a registered engine template (engine::Templates).
using TemplateRef = std::string;

class EffectManager : public engine::Component {
  public:
    // The scene's one EffectManager (see engine::SceneSingleton).
    static inline EffectManager* instance = nullptr;

    TemplateRef moneyEffectWhenCollideWithPlus;
    TemplateRef goldBoneCollection;
    TemplateRef unlockSkill;
    TemplateRef collectSkill;
    TemplateRef collectOrgan;
    TemplateRef looseOrgan;
    TemplateRef TrampolineJump;
    TemplateRef RobotHitHuman;
    std::vector<TemplateRef> HumanHitRobot;
    std::vector<TemplateRef> NutBoltEffects;
    std::vector<TemplateRef> NutBoltEffects1;
    std::vector<engine::Ref<engine::GameObject>> CoinFallingEffect;
    TemplateRef DustDirtyEffect;

    void Awake() override;

    // Clone the template at a world position, unrotated, and start its particle system. The
    // three differ only in which family of effects calls them. They return the clone, or
    // nullptr (with an error logged) when the template is unknown.
    engine::GameObject* PuffeEffect(const TemplateRef& effect, const engine::Vec3& position);
    engine::GameObject* PlayParticleEffect(const TemplateRef& effect, const engine::Vec3& position);
    engine::GameObject* PlayParticleEffect1(const TemplateRef& effect,
                                            const engine::Vec3& position);
    // Clone as a child of `parent` (so it travels with the runner), placed at a world position.
    engine::GameObject* PlayParticleEffectPlusMinus(const TemplateRef& effect,
                                                    const engine::Vec3& position,
                                                    engine::Transform& parent);
    // Switch coin rain `i` on and play it; it is switched off again 2 s later.
    void PlayParticleOnly(int i);

  private:
    engine::SceneSingleton<EffectManager> singleton_{instance, "EffectManager"};
    engine::GameObject* Spawn(const TemplateRef& effect, const engine::Vec3& position,
                              engine::Transform* parent);
    engine::Routine SwitchOffLater(engine::Ref<engine::GameObject> effect);
};
