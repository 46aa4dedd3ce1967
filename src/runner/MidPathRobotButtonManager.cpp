/*
 * Runs one round of a timed hit: Show opens the button with the meter turning, and a single tap
 * settles the outcome. SkillButtonClicked reads the meter once, then either queues the hit effects
 * or hands the robot model to the level's miss branch. Both branches meet again to spend the
 * skill, hide the panel and queue the resume. SetSkill must come before Show, because the strip
 * update and the tap both use skillId. The delayed steps carry Refs or copied values and test the
 * Refs when they fire.
 */
#include "runner/MidPathRobotButtonManager.h"

#include <string>

#include "core/Constant.h"
#include "core/IdleCurrencyExtension.h"
#include "economy/CoinManager.h"
#include "economy/MetterReward.h"
#include "economy/ParticleCollectionEffect.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Ui.h"
#include "fight/RobotManager.h"
#include "fight/SkillArrangement.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "presentation/EffectManager.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "runner/MidPathRobotPanel.h"
#include "runner/PlayerMovemennt.h"
#include "runner/SmallRobotManager.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/SuffleClass.h"

void MidPathRobotButtonManager::Awake() {
    Wire();
}

void MidPathRobotButtonManager::Wire() {
    if (wired_) return;
    wired_ = true;
    if (engine::ui::Button* b = skillButton.get())
        b->onClick.AddListener(*this, [this] { SkillButtonClicked(); });
}

// References are redirected through the map to the clone's own objects; g and parentObj are left
// out because each accepted tap looks them up afresh.
void MidPathRobotButtonManager::OnCloned(const engine::CloneMap& map) {
    metterReward = map.Map(metterReward);
    for (auto& s : misshitObjects) s = map.Map(s);
    MPR = map.Map(MPR);
    skillImage = map.Map(skillImage);
    counterText = map.Map(counterText);
    skillButton = map.Map(skillButton);
    canvasGroup = map.Map(canvasGroup);
    // The listener captures this, so the clone has to add one of its own to its own button.
    wired_ = false;
}

void MidPathRobotButtonManager::SetSkill(int id, int uses) {
    counterOfSkill = uses;
    skillId = id;
    if (engine::ui::Text* t = counterText.get()) t->text = std::to_string(uses);
    const SkillManager* skills = SkillManager::instance;
    // The id doubles as the index into the sprite list, so an id outside it, or a missing
    // SkillManager, leaves the earlier icon in place.
    if (engine::ui::Image* image = skillImage.get(); image && skills) {
        const auto& sprites = skills->skillData.skillsSprite_EndRobot;
        if (id >= 0 && static_cast<std::size_t>(id) < sprites.size())
            image->sprite = sprites[static_cast<std::size_t>(id)];
    }
}

void MidPathRobotButtonManager::Show() {
    // Re-arms the button, as the previous tap left the flag set and the next one would be ignored.
    tapped_ = false;
    // The segments take new places on the dial.
    SuffleClass::Shuffle(misshitObjects, 0);
    for (std::size_t i = 0; i < misshitObjects.size(); ++i) {
        if (engine::GameObject* s = misshitObjects[i].get())
            s->transform().SetSiblingIndex(static_cast<int>(i));
    }
    // The fade starts from the current alpha, which is 0 after an earlier tap. Both lambdas hold a
    // Ref, so a group destroyed during the fade is skipped.
    if (engine::ui::CanvasGroup* group = canvasGroup.get()) {
        engine::Ref<engine::ui::CanvasGroup> ref(*group);
        engine::Tweens::Fade(
            *group, [ref] { return ref ? ref->alpha : 1.0f; },
            [ref](float a) {
                if (ref) ref->alpha = a;
            },
            1.0f, timings.fadeIn);
    }
    gameObject().SetActive(true);
    if (engine::ui::Button* b = skillButton.get()) b->gameObject().SetActive(true);
    if (MetterReward* meter = metterReward.get()) {
        meter->gameObject().SetActive(true);
        meter->startRot = true;
    }
    // The strip shows the use this button is about to spend.
    if (GameManager* gm = GameManager::instance; gm && gm->skillUpperPanel) {
        for (engine::Transform* child : gm->skillUpperPanel->transform().children()) {
            auto* icon = child->gameObject().GetComponent<SkillArrangement>();
            if (!icon || icon->skillId != skillId) continue;
            // The icon's skillCounter itself is not changed here. A counter of 3 is shown as 2,
            // and a counter of 1 gives 0 and hides the icon.
            const int left = icon->skillCounter - 1;
            if (engine::ui::Text* t = icon->counterValue.get()) t->text = std::to_string(left);
            if (left <= 0) child->gameObject().SetActive(false);
        }
    }
}

void MidPathRobotButtonManager::SkillButtonClicked() {
    // One press per Show: a second tap would otherwise spend another use and queue the effects
    // twice.
    if (tapped_) return;
    tapped_ = true;
    GameManager* gm = GameManager::instance;
    const int enemyId = Constant::Get_CurrentPlayerId();
    // Only the sign of this value matters: above 0 is a hit, while 0, or no meter at all, is a
    // miss. The coins credited come from the level's hit value instead.
    const float reward = metterReward ? metterReward->GetReward() : 0.0f;
    g = gm ? gm->midPathRobot : engine::Ref<engine::GameObject>();
    SmallRobotManager* robot = g ? g->GetComponent<SmallRobotManager>() : nullptr;
    parentObj = robot ? robot->parentObj : engine::Ref<engine::GameObject>();
    const engine::Vec3 p = parentObj ? parentObj->transform().position()
                                     : (g ? g->transform().position() : engine::Vec3(0.0f));
    // The robot's own runner wins and the level's is the fallback; with neither, the attack clip,
    // the coin burst and the resume are skipped.
    PlayerMovemennt* runner =
        robot && robot->runner() ? robot->runner() : (gm ? gm->player.get() : nullptr);

    if (reward > 0.0f) {
        const std::string credit = std::to_string(gm ? gm->midPathRobotHitValue : 0);
        if (VantorInit::variantType == VarientTypes::TurnBasedFightWithSkillAndButtonsFight) {
            if (CoinManager* coins = CoinManager::instance)
                coins->UpdateCoinsWhenCollidingToRobot(credit);
        }
        if (runner && runner->anim) {
            const SkillManager* skills = SkillManager::instance;
            const auto* clips = skills ? &skills->skillData.skillsClipPlayer : nullptr;
            if (clips && skillId >= 0 && static_cast<std::size_t>(skillId) < clips->size())
                runner->anim->Play((*clips)[static_cast<std::size_t>(skillId)]);
        }
        engine::Ref<engine::GameObject> model = parentObj;
        engine::Tweens::DelayedCall(timings.robotFall, [model] {
            if (!model) return;
            if (auto* a = model->GetComponentInChildren<engine::Animator>(true))
                a->Play("TR_IP_fallbackwards");
        }).SetOwner(*this);
        // The point is fixed at the tap, so the debris appears there even if the model has since
        // moved: height 1 gives 1.3.
        const engine::Vec3 debrisAt = p + engine::Vec3(0.0f, timings.debrisRaise, 0.0f);
        engine::Tweens::DelayedCall(timings.debris, [debrisAt] {
            EffectManager* fx = EffectManager::instance;
            if (!fx) return;
            for (const auto& e : fx->NutBoltEffects1) fx->PlayParticleEffect(e, debrisAt);
        }).SetOwner(*this);
        engine::Ref<PlayerMovemennt> who =
            runner ? engine::Ref<PlayerMovemennt>(*runner) : engine::Ref<PlayerMovemennt>();
        // The enemyId is captured by value, so the sound matches the enemy current at the tap,
        // while the managers are looked up on firing.
        engine::Tweens::DelayedCall(timings.coinBurst, [who, enemyId] {
            if (UIManager* ui = UIManager::Instance; ui && who) {
                if (auto* burst = ui->mainCashCollectionEffect.get())
                    burst->DisplayEffectUsingWorldPosition(who->transform().position(), 3, 0.1f);
            }
            const GameManager* gm2 = GameManager::instance;
            const RobotManager* rm = gm2 ? gm2->RM.get() : nullptr;
            SoundManager* sm = SoundManager::instance;
            if (rm && sm && enemyId >= 0 &&
                static_cast<std::size_t>(enemyId) < rm->enemyData.enemyInfos.size()) {
                const auto& clips = rm->enemyData.enemyInfos[static_cast<std::size_t>(enemyId)]
                                        .enemySoundClipsWhenHit;
                // The upper bound is exclusive, so 3 clips give 0 to 2; an empty list must not
                // reach the draw.
                if (!clips.empty())
                    sm->PlayOtherSounds(clips[static_cast<std::size_t>(
                        engine::Random::Cosmetic().Range(0, static_cast<int>(clips.size())))]);
            }
            SoundManager::HeavyImpactIfEnabled();
        }).SetOwner(*this);
        if (robot) {
            const std::string saved = MyCurrency::IdleCurrencyExtension::GetStringForSave(
                MyCurrency::IdleCurrency(gm ? gm->midPathRobotHitValue : 0));
            robot->TraceEncounter("skill", skillId, "hit", &saved, std::nullopt);
        }
    } else {
        // The part the strike will take: the last one shown.
        std::optional<int> lost;
        // Taken before MidPathRobotMiss, since afterwards the last active bone could be another
        // one.
        if (gm && gm->characterView) {
            const auto active = gm->characterView->GetActiveBoneList();
            if (!active.empty() && active.back()) lost = active.back()->boneNumber;
        }
        if (gm && parentObj) gm->MidPathRobotMiss(*parentObj);
        if (robot) robot->TraceEncounter("skill", skillId, "miss", nullptr, lost);
    }

    if (SkillManager* skills = SkillManager::instance)
        skills->RemoveSkillWhenCollidingToRobot(skillId, g ? g->transform().position() : p);
    // A tap within the fade-in finds its tween still running; unless killed first, it would raise
    // alpha again after this reset.
    if (engine::ui::CanvasGroup* group = canvasGroup.get()) {
        engine::Tweens::Kill(*group);
        group->alpha = 0.0f;
    }
    if (MidPathRobotPanel* panel = MPR ? MPR.get() : MidPathRobotPanel::Find()) panel->HideAll();

    engine::Ref<PlayerMovemennt> who =
        runner ? engine::Ref<PlayerMovemennt>(*runner) : engine::Ref<PlayerMovemennt>();
    // The default 1.0 second lets the coins at 0.3 and the fall and debris at 0.5 start first; a
    // delay shorter than those changes the order.
    engine::Tweens::DelayedCall(timings.resume, [who] {
        PlayerMovemennt* r = who.get();
        if (!r) return;
        if (engine::Animator* a = r->anim.get()) {
            a->SetBool("IsRobot", false);
            a->SetBool("IsGameRunning", true);
            a->SetBool("StartAgain", true);
        }
        // Looked up when the delay ends, so it is the runner's active robot at that moment, which
        // need not be the one tapped.
        if (SmallRobotManager* active = r->currentActiveSmallRobot.get()) active->ResetGameCamera();
    }).SetOwner(*this);
}
