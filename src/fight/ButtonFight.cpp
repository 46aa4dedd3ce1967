// The button fight of the control variant: the opening, the alternating turns, the robot's hits
// knocking parts off the player (each part paying into the balance) and the level end once the
// skill uses are spent.
#include <nlohmann/json.hpp>

#include "core/Constant.h"
#include "core/GameTrace.h"
#include "core/IdleCurrencyExtension.h"
#include "core/NumberText.h"
#include "economy/CoinManager.h"
#include "economy/LevelEndView.h"
#include "economy/MetterReward.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/base/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiParticles.h"
#include "fight/GameEvents.h"
#include "fight/RobotManager.h"
#include "fight/SkillArrangement.h"
#include "fight/SkillButtonsManager.h"
#include "fight/SkillButtonsRobort.h"
#include "fight/SkillFallingEffectView.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/EffectManager.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "runner/PlayerMovemennt.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/EnvironmentData.h"

namespace {

bool IsTapVariant() {
    return VantorInit::variantType == VarientTypes::TapVariant;
}

void PlayRobotHitPlayerSound() {
    if (SoundManager* sound = SoundManager::instance)
        sound->PlayOtherSounds(sound->RandomRobotHit());
}

void RobotHitHumanAt(const engine::Vec3& at) {
    if (EffectManager* fx = EffectManager::instance) fx->PlayParticleEffect(fx->RobotHitHuman, at);
}

}  // namespace

std::vector<engine::Ref<Bones>> RobotManager::EnabledParts() const {
    GameManager* gm = GameManager::instance;
    const CharacterView* view = gm ? gm->characterView.get() : nullptr;
    return view ? view->GetActiveBoneList() : std::vector<engine::Ref<Bones>>{};
}

void RobotManager::PlayerAnimatorPlay(const std::string& state) {
    GameManager* gm = GameManager::instance;
    PlayerMovemennt* p = gm ? gm->player.get() : nullptr;
    if (engine::Animator* a = p ? p->anim.get() : nullptr) a->Play(state);
}

// ---- the opening ----------------------------------------------------------------------------------

void RobotManager::EnableHealthBars() {
    StartCoroutine(EnableHealthBarsSequence());
}

// Works out what one robot hit costs, sets the stage and hands the upper panel's skill icons to
// the falling flight; the first turn starts from onDone. There is no co_await, so once running it
// goes through to the end in one step.
engine::Routine RobotManager::EnableHealthBarsSequence() {
    GameManager* gm = GameManager::instance;
    if (!gm) co_return;
    const int n = static_cast<int>(EnabledParts().size());
    const int skills = gm->totalCounter;
    if (IsTapVariant()) {
        const int id = enemyData.CurrentEnemyId();
        afterEveryPunchHowmanyHealthBarWillDecreaseOfPlayer =
            id >= 0 && id < static_cast<int>(enemyData.enemyInfos.size())
                ? static_cast<int>(
                      enemyData.enemyInfos[static_cast<std::size_t>(id)].hitPointsPerPunch)
                : 0;
    } else {
        // Parts per hit come from sharing n parts among the skill uses, and the bar loss follows
        // the parts. With n 12, 3 skills and a maxPunchForPlayer of 20, p is 4, d is 12 and a hit
        // costs 100 / 12 * 4 = 32, since the integer division drops the fraction. With fewer parts
        // than skills p is 0, so such a hit takes neither parts nor health.
        const int p = skills > 0 ? n / skills : 0;
        const int d = (n >= 1 && n < maxPunchForPlayer) ? n : maxPunchForPlayer;
        afterEveryPunchHowmanyOrgansWillBeDisabled = p;
        afterEveryPunchHowmanyHealthBarWillDecreaseOfPlayer = (d > 0 ? 100 / d : 0) * p;
    }
    fightStarted_ = true;
    healthAtStart_ = RobotHealth();
    // The walk's own objects go off now the fight opens; the arena's fight start hook sits on
    // them and hands the fight's robot to the level-end view.
    if (EnvironmentData* env = gm->env_Data.get()) {
        if (LevelEndView* view = env->levelEndViewInstance.get())
            SetShown(view->gameObjectsGetOnDuringAnimation, false);
    }
    if (engine::Camera* cam = ArenaCamera()) {
        for (const auto& burst : finalConfitie) {
            if (engine::ParticleSystem* ps = burst.get())
                ps->transform().SetParent(&cam->transform(), false);
        }
    }
    if (GameTrace::Enabled()) {
        nlohmann::ordered_json f;
        f["robot"] = enemyId;
        f["round"] = Constant::Get_EnemyRound();
        f["health"] = RobotHealth();
        f["max"] = RobotMaxHealth();
        f["broken"] = Constant::Get_DisableEnemyParts();
        f["player_parts"] = n;
        f["skills"] = skills;
        f["parts_per_hit"] = afterEveryPunchHowmanyOrgansWillBeDisabled;
        f["health_per_hit"] = afterEveryPunchHowmanyHealthBarWillDecreaseOfPlayer;
        GameTrace::Write("fight_start", f);
    }

    // The two lists pair up by index, which is why a child without an icon still adds an empty
    // sprite.
    std::vector<engine::ui::SpritePtr> sprites;
    std::vector<engine::Vec3> positions;
    if (engine::GameObject* upper = gm->skillUpperPanel.get()) {
        engine::Transform& t = upper->transform();
        for (int c = 0; c < t.childCount(); ++c) {
            engine::Transform* child = t.GetChild(c);
            positions.push_back(child->position());
            const auto* icon = child->gameObject().GetComponent<SkillArrangement>();
            sprites.push_back(icon && icon->skillImage ? icon->skillImage->sprite
                                                       : engine::ui::SpritePtr{});
        }
        for (int c = 0; c < t.childCount(); ++c) t.GetChild(c)->gameObject().SetActive(false);
    }
    // The callback may run after this routine has ended, so it holds a Ref and checks it before
    // use.
    const engine::Ref<RobotManager> self = this;
    auto onDone = [self] {
        RobotManager* me = self.get();
        GameManager* g = GameManager::instance;
        if (!me || !g) return;
        SetShown(me->healthBars, true);
        SetShown(me->dummyCoins, true);
        // With no skill uses the robot must open: ChangeTurns then finds the flag false and
        // schedules its blow, which HandlePlayerTurn makes the final one because totalCounter is
        // not above 0.
        if (g->totalCounter <= 0) me->playerTurn = false;
        if (!IsTapVariant()) me->ChangeTurns();
    };
    SkillFallingEffectView* flight =
        gm->UIManager ? gm->UIManager->skillFallingEffectView.get() : nullptr;
    // Without an active flight view the callback is run directly, otherwise the bars would stay
    // hidden and the first turn would not start.
    if (flight && flight->gameObject().activeInHierarchy())
        flight->DoSkillFallingAnimationForEndFight(std::move(sprites), std::move(positions),
                                                   onDone);
    else
        onDone();
}

// ---- the turns --------------------------------------------------------------------------------------

void RobotManager::ChangeTurns() {
    // On entry playerTurn tells whether the player's move is due, and both paths flip it.
    // CalculateHealthBarsSequence therefore reads the flipped value: true while the robot's blow
    // lands on the player, false while the player's skill lands on the robot. A robot without
    // health ends the exchange here.
    if (RobotHealth() <= 0.0f) return;
    if (!playerTurn) {
        playerTurn = true;
        StartCoroutine(AllowRobotToUseSkill());
        return;
    }
    GameManager* gm = GameManager::instance;
    // Returning here leaves playerTurn true and enables no button, so the turns stop once the uses
    // are spent.
    if (!gm || gm->totalCounter <= 0) return;
    if (SkillButtonsManager* buttons = SkillButtonsManager::instance)
        buttons->CheckIfSkillAvailable_TurnBase();
    if (engine::Transform* holder = parent.get()) {
        for (int c = 0; c < holder->childCount(); ++c) {
            engine::GameObject& child = holder->GetChild(c)->gameObject();
            auto* b = child.GetComponent<SkillButtonsRobort>();
            if (!b || b->counterOfSkill <= 0 || !child.activeInHierarchy()) continue;
            if (auto* button = b->skillButton.get()) button->interactable = true;
            if (auto* meter = b->metterReward.get()) meter->StartRotation();
        }
    }
    playerTurn = false;
}

// The blow lands about 1.2 seconds after the turn changes: 0.7 here and 0.5 in
// CalculateHealthBarsSequence. The 0 passed on is not a miss, because playerTurn is already true
// and that branch ignores the damage.
engine::Routine RobotManager::AllowRobotToUseSkill() {
    co_await engine::WaitForSeconds{0.7f};
    GetIdOfAnimationAndPlay();
    if (!IsTapVariant()) PlayerAnimatorPlay(HumanGetHit);
    CalculateHealthBars(0.0f);
}

void RobotManager::GetIdOfAnimationAndPlay() {
    engine::Animator* a = enemyAnimator.get();
    const int n = std::min(totalSkills, static_cast<int>(enemyAnimationClips.size()));
    if (!a || n <= 0) return;
    const int r = engine::Random::Cosmetic().Range(0, n);
    a->Play(enemyAnimationClips[static_cast<std::size_t>(r)]);
}

void RobotManager::CalculateHealthBars(float nextDamageValueFromSlider) {
    StartCoroutine(CalculateHealthBarsSequence(nextDamageValueFromSlider));
}

// Lands one blow and then passes the turn on. A set playerTurn means the robot strikes, otherwise
// non-zero damage means the player's skill strikes, and zero damage is a miss that the robot
// punishes within the same turn.
engine::Routine RobotManager::CalculateHealthBarsSequence(float damage) {
    co_await engine::WaitForSeconds{0.5f};
    if (playerTurn) {
        HandlePlayerTurn();
        if (GameManager* gm = GameManager::instance; gm && gm->gameEvents)
            gm->gameEvents->TriggerEventEnemyHitPlayer();
    } else if (damage != 0.0f) {
        HandleRobotTurn(damage);
    } else {
        // A miss: the robot answers at once, without the screen flash.
        WriteTurn("player", pendingSkill_, pendingSegment_, 0.0f, {});
        pendingSkill_ = -1;
        // The robot's answer uses up its turn: with the flag true, the ChangeTurns at the end
        // gives the move straight back to the player.
        playerTurn = true;
        GetIdOfAnimationAndPlay();
        const engine::Ref<RobotManager> self = this;
        // Two calls with the same delay, because the tap variant skips this text and animation but
        // must still take the hit. At 0.5 seconds both are due before the 0.6 second wait below
        // runs out, ahead of the next turn.
        engine::Tweens::DelayedCall(0.5f, [self] {
            RobotManager* me = self.get();
            if (!me || IsTapVariant()) return;
            me->DamageTextGenerator(0.0f);
            me->PlayerAnimatorPlay(me->HumanGetHit);
        }).SetOwner(*this);
        engine::Tweens::DelayedCall(0.5f, [self] {
            if (RobotManager* me = self.get()) me->HandlePlayerTurn();
        }).SetOwner(*this);
    }
    SoundManager::HeavyImpactIfEnabled();
    co_await engine::WaitForSeconds{0.6f};
    if (!IsTapVariant()) ChangeTurns();
}

// ---- the robot's hit on the player --------------------------------------------------------------------

void RobotManager::HandlePlayerTurn() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    const std::vector<engine::Ref<Bones>> enabled = EnabledParts();
    engine::ui::Slider* bar = playerHealthBar.get();
    const float health = bar ? bar->value() : 0.0f;
    playerPartsLost_.clear();
    if (IsTapVariant()) {
        // The tap fight's counterpart (its own issue) knocks parts off only on an empty bar.
        const auto loss = static_cast<float>(afterEveryPunchHowmanyHealthBarWillDecreaseOfPlayer);
        if (bar) bar->SetValue(health - loss);
        if (auto* t = humanPerc.get())
            t->text = MyCurrency::text::ShortestFloat(bar ? bar->value() : 0.0f);
        // The text shows no more than was left: with 10 health and a loss of 25 it says 10, with
        // 30 health it says 25.
        DamageTextGenerator_ForHuman(health - loss < 0.0f ? health : loss);
        return;
    }
    if (gm->totalCounter > 0) {
        const auto loss = static_cast<float>(afterEveryPunchHowmanyHealthBarWillDecreaseOfPlayer);
        if (bar) bar->SetValue(health - loss);
        const float now = bar ? bar->value() : 0.0f;
        if (auto* t = humanPerc.get()) t->text = MyCurrency::text::ShortestFloat(now);
        DamageTextGenerator_ForHuman(loss);
        // Measured on the bar instead of copied from loss, so a bar that stops at its lower end
        // reports only what it really dropped.
        playerDamage_ = health - now;
        // Without a bar, now is 0 as well, so the test for bar keeps a missing one from counting
        // as empty and knocking every part off.
        CompleteBasedOnPunch(enabled, bar && now == 0.0f);
    } else {
        // The last blow takes all the remaining health, so the fractions lost in the per-hit
        // division do not matter.
        DamageTextGenerator_ForHuman(health);
        playerDamage_ = health;
        CompleteWithSkillZero(enabled);
    }
    PlayRobotHitPlayerSound();
}

void RobotManager::CompleteBasedOnPunch(std::vector<engine::Ref<Bones>> enabled, bool knockAll) {
    PlayRobotHitPlayerSound();
    if (knockAll) {
        for (const auto& ref : enabled) {
            Bones* part = ref.get();
            if (!part || !part->gameObject().activeSelf()) continue;
            RobotHitHumanAt(part->transform().position());
            CashBasedOrganCollection(*part);
        }
    } else {
        const int k =
            std::min(afterEveryPunchHowmanyOrgansWillBeDisabled, static_cast<int>(enabled.size()));
        for (int i = 0; i < k; ++i) {
            // Parts go from the end of the list, and enabled is a copy, so popping it leaves the
            // caller's list alone. An entry whose part is gone still uses up one of the k.
            Bones* part = enabled.back().get();
            enabled.pop_back();
            if (!part) continue;
            RobotHitHumanAt(part->transform().position());
            CashBasedOrganCollection(*part);
        }
    }
    // Written after the knocks, since they are what fills playerPartsLost_.
    WriteTurn("robot", -1, 0.0f, playerDamage_, playerPartsLost_);
    GameManager* gm = GameManager::instance;
    if (!gm || gm->totalCounter > 0) return;
    StopAllCoroutines();
    if (RobotHealth() > 0.0f) {
        WriteFightEnd(false);
        gm->CompleteLevel();
    }
}

void RobotManager::CompleteWithSkillZero(const std::vector<engine::Ref<Bones>>& enabled) {
    for (const auto& ref : enabled) {
        Bones* part = ref.get();
        if (!part || !part->gameObject().activeSelf()) continue;
        RobotHitHumanAt(part->transform().position());
        CashBasedOrganCollection(*part);
    }
    if (auto* bar = playerHealthBar.get()) bar->SetValue(0.0f);
    PlayRobotHitPlayerSound();
    if (auto* t = humanPerc.get()) t->text = "0";
    WriteTurn("robot", -1, 0.0f, playerDamage_, playerPartsLost_);
    // All parts are off by now, so the robot's remaining health alone decides between ending the
    // level and ResetAll.
    if (RobotHealth() > 0.0f) {
        WriteFightEnd(false);
        if (GameManager* gm = GameManager::instance) gm->CompleteLevel();
    } else {
        ResetAll();
    }
}

// ---- the parts' coins -----------------------------------------------------------------------------------

void RobotManager::CashBasedOrganCollection(Bones& part) {
    const engine::ui::Slider* bar = playerHealthBar.get();
    // Outside the tap variant a part goes at once; in it only an existing bar at exactly 0 lets
    // one go, so a missing bar blocks it.
    if (!IsTapVariant() || (bar && bar->value() == 0.0f)) GetCashBasedOnOrganCollection(part);
}

// Turns the viewport's 0..1 range into an offset from the canvas centre: a point at (0.75, 0.5) on
// a 1000 by 600 canvas gives (250, 0).
engine::Vec2 RobotManager::GetScreenPointFromWorld(const engine::Vec3& worldPoint,
                                                   const engine::Camera& worldCamera,
                                                   const engine::ui::RectTransform& canvas) {
    const engine::Vec3 v = worldCamera.WorldToViewportPoint(worldPoint);
    const engine::Vec2 s = canvas.size();
    return {v.x * s.x - s.x * 0.5f, v.y * s.y - s.y * 0.5f};
}

void RobotManager::GetCashBasedOnOrganCollection(Bones& part) {
    const engine::Vec3 at = part.transform().position();
    if (EffectManager* fx = EffectManager::instance) fx->PuffeEffect(fx->DustDirtyEffect, at);
    engine::ui::RectTransform* holder = parentOfParticle.get();
    // A missing holder or template costs only the coin effect; the part is still removed and
    // credited below.
    if (holder && !particleSystem_FinalFight.empty() &&
        engine::Templates::Has(particleSystem_FinalFight)) {
        engine::GameObject& burst =
            engine::Templates::Instantiate(particleSystem_FinalFight, &holder->transform());
        auto* particles = burst.GetComponentInChildren<engine::ui::UiParticleSystem>(true);
        if (particles) {
            particles->attractor = coinTarget;
            if (const engine::Camera* cam = ArenaCamera()) {
                const engine::Vec2 p = GetScreenPointFromWorld(at, *cam, *holder);
                // Burst(count) emits at the centre of the system's own rectangle, so the rectangle
                // is moved to the part's place first. Without a camera it stays where it was
                // created.
                engine::ui::RectOf(particles->gameObject()).anchoredPosition = p;
            }
            particles->Burst(coinBurstCount);
        }
    }
    if (GameManager* gm = GameManager::instance; gm && gm->characterView)
        gm->characterView->HidePart(part.boneNumber, "fight");
    else
        part.gameObject().SetActive(false);
    // HandlePlayerTurn empties this list at the start of each blow, so it holds the parts of one
    // blow when the turn is written.
    playerPartsLost_.push_back(part.boneNumber);
    // The per-part earning of a plus gate (none in a variant where parts pay nothing).
    if (CoinManager* shop = CoinManager::instance) {
        // Runs once per part, so a blow that knocks off 4 parts makes 4 separate credits; a zero
        // credit is not entered.
        const MyCurrency::IdleCurrency credit = shop->PlusGateCredit();
        if (credit > MyCurrency::IdleCurrency(0)) shop->Credit(credit, "fight_part");
    }
    if (SoundManager* sound = SoundManager::instance) sound->PlayOtherSounds(sound->moneySound);
}
