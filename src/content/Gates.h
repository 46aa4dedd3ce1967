#pragma once
// The gates' and skills' content: the skill pictures, the skill display's animator (one state
// per skill clip), the gate logic's components on a built gate row, the upper-panel icon and
// the removal flyer templates, and the skill controller of the game scene.
#include <memory>

#include "fight/SkillData.h"

namespace engine {
class AnimatorController;
class GameObject;
class Transform;
}  // namespace engine

class EffectManager;
class SkillManager;

namespace content {

namespace world {
struct GateRowParts;
}

// Template names.
inline constexpr const char* kSkillIconTemplate = "SkillArrangement";
inline constexpr const char* kSkillRemoveEffectTemplate = "SkillRevoveEffect";
// The gate passage's bursts (EffectManager::collectOrgan, looseOrgan, collectSkill).
inline constexpr const char* kCollectOrganEffect = "Effect_CollectOrgan";
inline constexpr const char* kLooseOrganEffect = "Effect_LooseOrgan";
inline constexpr const char* kCollectSkillEffect = "Effect_CollectSkill";

// Draws the skills' pictures: rounded tiles with the skill's icon; the fight button's is round.
SkillData::SpriteDrawer SkillSpriteDrawer();
// The compiled-in skill table with its pictures, loaded once.
const SkillTable& GameSkillTable();

// The skill display's controller: a looping state per skill clip of the table that moves the
// display's "skill_sprite" child.
std::shared_ptr<const engine::AnimatorController> SkillGateController();

// Puts ChallengeCard, its lanes and the two GamePlayHandlers on a built row.
void WireGateRow(world::GateRowParts& parts);

// The upper-panel icon, the removal flyer and the gate passage's bursts.
void RegisterSkillTemplates();
// Names the gate passage's bursts in the scene's effect manager.
void SetGateEffects(EffectManager& effects);

// The run's strip of collected skills: a centred row under the level badge.
void SetUpSkillUpperPanel(engine::GameObject& panel);

// The scene's skill controller with the table applied; its upper-panel icons go under
// `upperPanel`.
SkillManager& BuildSkillManager(engine::Transform* parent, engine::Transform* upperPanel);

}  // namespace content
