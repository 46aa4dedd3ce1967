#pragma once
// The skill controller: the ladder of fight skills (saved states, training steps and price),
// the uses collected in the current run with their icons in the run's upper panel, and the
// dressing of skill gates with skills picked from the unlocked ones.
//
// Saved skill states: 0 locked, 1 current (being trained), 2 owned. A fresh install owns skill
// 0 and trains skill 1; those defaults are written when the controller is created, before any
// gate row is laid out, so the first layout has skills to offer.
//
// Training with coins (the upgrade button and its pop-ups) is defined in fight/SkillTraining.cpp.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Constant.h"
#include "core/IdleCurrency.h"
#include "engine/animation/Tween.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Sprite.h"
#include "fight/SkillData.h"

namespace engine {
class Animator;
class GameObject;
class SpriteRenderer;
class Transform;
namespace ui {
class Image;
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

class CoinManager;
class GamePlayHandler;
class SkillArrangement;

// A template's registered name (engine::Templates).
using TemplateRef = std::string;

class SkillManager : public engine::Component {
  public:
    static inline SkillManager* instance = nullptr;

    SkillData skillData;
    // Uses collected in this run: (skill id, count) in first-collection order, which is the
    // order the fight's and the mid-track robot's buttons take them in. No entry has count 0.
    std::vector<std::pair<int, int>> skillManagement;
    int skillMultiplyer = 15;
    int maxSkillShown = 3;
    int currentSkillId = -1;
    int currentSkillUpgradeNum = 0;
    int totalCounterForCurrentSkill = 0;
    MyCurrency::IdleCurrency nextValueForNewUpdate;

    engine::Ref<engine::ui::Slider> powerBar;
    engine::Ref<engine::ui::Image> skillImage;
    engine::Ref<engine::ui::Image> skillImageBg;
    std::vector<engine::ui::SpritePtr> skillBgInSkillPanel;
    std::vector<int> skillBgInSkillPanelNumbers;
    engine::Ref<engine::ui::Text> skillName;
    engine::Ref<engine::ui::Text> panelSkillAmount;
    engine::Ref<engine::ui::Text> skillButtonDamageText;
    engine::Ref<engine::ui::Text> newSkillUnlockText;
    engine::Ref<engine::GameObject> skillButton;
    engine::Ref<engine::GameObject> newSkill;
    engine::Ref<engine::GameObject> newSkillWithLock;
    engine::Ref<engine::GameObject> unlockedStickMan;
    engine::Ref<engine::Animator> unlockedStickManAnimator;
    engine::Ref<CoinManager> coinManager;
    bool fillImageBar = false;

    // The upper-panel icon and its parent, the mid-path icon and the removal flyer.
    TemplateRef skillArrangementTemplate;
    engine::Ref<engine::Transform> skillArrangementParent;
    TemplateRef midPathSkillTemplate;
    TemplateRef skillRemoveEffectTemplate;

    // Claims the instance, hides the upgrade button in jump play and writes the saved defaults
    // of a fresh install.
    void Awake() override;
    // The price default, the upgrade panel's picture, name and damage, the training data.
    void Start() override;
    void OnDestroy() override;
    // Saves the training steps and the price.
    void OnApplicationQuit() override;

    // Skill 0 owned and skill 1 current when skill 0 has no saved state. Idempotent.
    static void EnsureSavedDefaults();

    // The lowest id whose saved state is 1, or 0 when there is none.
    int CheckSkill() const;
    void SetDataForSkill();
    void SetSkillBg(int i);
    int GetSkillBgId(int i);
    // Base damage of a skill in this variant (0 outside the table).
    float BaseDamage(int id) const;
    // Training bonus for skill s after u steps: u below 2, 2u from 2, 5u from 6.
    static int DamageBonus(int s, int u);

    // One use of skill `id` collected in the run.
    void SetSkillData(int id);
    // Dresses one skill gate, or a pair, with skills picked from the unlocked ones. False when
    // no skill is unlocked (the gate stays undressed).
    bool SetSkills(engine::Animator* anim, GamePlayHandler& gph,
                   engine::SpriteRenderer* skill_Sprite);
    bool SetSkills_Double(engine::Animator* anim, GamePlayHandler& gph, engine::Animator* anim1,
                          GamePlayHandler& gph1, engine::SpriteRenderer* skill_Sprite,
                          engine::SpriteRenderer* skill_Sprite1);
    // One use consumed by a mid-track robot; its icon shows the new count, a flyer rises from
    // `position`, and the icon goes when the count reaches 0.
    void RemoveSkillWhenCollidingToRobot(int id, const engine::Vec3& position);

    // The unlocked skills gates may offer, highest ids first (at most maxSkillShown).
    std::vector<int> OfferableSkills() const;
    // Uses held of a skill in this run (0 when none).
    int UsesOf(int id) const;
    SkillArrangement* IconOf(int id) const;

    // Loads the table and its editor values into this controller.
    void ApplyTable(const SkillTable& table);

    // ---- training with coins (fight/SkillTraining.cpp) -----------------------------------------
    // The skill upgrade button: one training step of the current skill, paid with coins or, when
    // the shop shows its video alternative, with a rewarded video. Refused (as a shop message)
    // before the first robot is beaten, when maxed and when the coins do not suffice.
    void UpgradeSkillsClicked();
    // The rewarded video's completion: the same step without payment (refused silently once the
    // bar is full).
    void UpgradeSkillsClicked_RewardVideoDone();
    // Advances the ladder: the current skill is owned and the next one is trained from 0 steps.
    void NewSkillUnlockedClicked();
    // The pop-ups after a step: the training bar filling (no unlock), or the new skill.
    void EnableSkillPanel_WithoutUnlock();
    void EnableSkillPanel();
    // The training bar's fill animation, while fillImageBar is set.
    void Update() override;
    // Seconds the pop-ups stay up.
    float skillPanelShowSeconds = 3.0f;

  private:
    void DressGate(int id, engine::Animator* anim, GamePlayHandler& gph,
                   engine::SpriteRenderer* sprite) const;
    void AddIcon(int id, int count);
    void DisplayEffect(const engine::ui::SpritePtr& icon, const engine::Vec3& position);

    void TrainingStep(bool paid);
    void PulseSkillButton();
    void StopSkillButtonPulse();
    void ShowPlayer(bool shown);
    void SetDamageText(int id, int steps);
    // After skillPanelShowSeconds the shop's panel and the pop-up `panel` shrink away, the player
    // comes back and the start screen is usable again; `finish` does what the pop-up adds.
    void ClosePopUpLater(engine::Ref<engine::GameObject> CoinManager::*panel,
                         void (*finish)(SkillManager&, CoinManager&));

    engine::Tween scheduledPanel_;          // EnableSkillPanel, once scheduled
    engine::Tween scheduledPanelNoUnlock_;  // EnableSkillPanel_WithoutUnlock, once scheduled
    Constant::SourceRegistration priceSource_;
    engine::SceneSingleton<SkillManager> singleton_{instance, "SkillManager"};
};
