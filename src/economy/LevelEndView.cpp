/*
 * Runs the end-of-track arena as chains of callbacks. Start picks an animator controller and
 * leaves the animator off; OnPlayerReachedToPathEndPoint seats the player and switches it on,
 * after which clip events drive the walk through OnSequenceEvent, which updates isWalkingRunning
 * and calls the hooks set from outside. The weapon fight has its own chain, in which
 * StopEverything, HitHuman and MoveToNext follow one another by delayed calls. Handlers that run
 * later hold a Ref to the view and test it before use.
 */
#include "economy/LevelEndView.h"

#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "fight/RobotManager.h"
#include "flow/AdsManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/SoundManager.h"
#include "runner/PlayerMovemennt.h"
#include "track/EnvironmentData.h"

const TemplateRef& LevelEndView::GetEnemy(int index) const {
    // The sign is tested first because a negative index would become a huge std::size_t in the
    // cast below. With three templates, 0 to 2 pass and 3 throws; an empty list throws for every
    // index.
    if (index < 0 || index >= static_cast<int>(enemies.size()))
        throw std::out_of_range("LevelEndView: no robot template for enemy " +
                                std::to_string(index) + " (" + std::to_string(enemies.size()) +
                                " listed)");
    return enemies[static_cast<std::size_t>(index)];
}

// ---- lifecycle ------------------------------------------------------------------------------

void LevelEndView::Awake() {
    Listen();
}

// Called from Awake and again when the player arrives, so an animator assigned in between still
// gets its handler. Repeating it for the same animator does nothing.
void LevelEndView::Listen() {
    engine::Animator* a = endViewAnimator.get();
    if (!a || listenedAnimator_.get() == a) return;
    engine::Ref<LevelEndView> self(this);
    a->onEvent = [self](std::string_view event) {
        if (LevelEndView* v = self.get()) v->OnSequenceEvent(event);
    };
    listenedAnimator_ = a;
}

// Without a sequence for the play style the animator is left as it is, neither switched off nor
// given another controller.
void LevelEndView::Start() {
    engine::Animator* a = endViewAnimator.get();
    if (!a) return;
    if (auto sequence = SequenceForPlayStyle()) {
        // The animator waits switched off until the player arrives.
        a->SetEnabled(false);
        a->SetController(std::move(sequence));
    }
}

// The flag is up only between the start event and the reached-robot event. The hook is tested too,
// since calling an empty std::function throws.
void LevelEndView::Update() {
    if (isWalkingRunning && customUpdateDuringAnimation) customUpdateDuringAnimation();
}

// Clears the animator that was given the handler, which need not be the one endViewAnimator names
// by now.
void LevelEndView::OnDestroy() {
    if (engine::Animator* a = listenedAnimator_.get()) a->onEvent = nullptr;
}

// Feature_1 is tested first and so overrides variantType. A sequence field that was never filled
// also comes back null, and Start treats both cases alike.
std::shared_ptr<const engine::AnimatorController> LevelEndView::SequenceForPlayStyle() const {
    if (VantorInit::IsFeatureEnable(GameFeatureType::Feature_1)) return jump_endViewAnimator;
    switch (VantorInit::variantType) {
        case VarientTypes::TapVariant:
            return swipe_endViewAnimator;
        case VarientTypes::TurnBasedFightWithSkillAndButtonsFight:
            return click_endViewAnimator;
        default:
            return nullptr;
    }
}

// ---- the walk to the robot ------------------------------------------------------------------

void LevelEndView::OnPlayerReachedToPathEndPoint(engine::GameObject& player) {
    player_ = player;
    engine::Transform& t = player.transform();
    if (engine::Transform* spot = playerPositionParent.get()) {
        t.SetParent(spot, true);
        // The height is read after the reparenting, so it is already relative to the spot; only x
        // and z are zeroed.
        t.SetLocalPosition({0.0f, t.localPosition().y, 0.0f});
        // The spot faces the robot; the path's last bend may not.
        t.SetLocalRotation(engine::Quat(1, 0, 0, 0));
    }
    SetShown(gameObjectsGetOnDuringAnimation, true);
    // The handler goes on before the animator is enabled, so an event at the very start of the
    // sequence is not missed.
    Listen();
    if (engine::Animator* a = endViewAnimator.get()) a->SetEnabled(true);
}

// Events are matched by their exact text; other names the clips may carry are ignored.
void LevelEndView::OnSequenceEvent(std::string_view event) {
    if (event == kAnimationStartEvent) {
        OnEndPointAnimationStart();
    } else if (event == kReachedEnemyEvent) {
        OnPlayerReachedToEnemy();
    } else if (event == kAnimationEndEvent) {
        OnEndPointAnimationEnd();
    }
}

void LevelEndView::OnEndPointAnimationStart() {
    // Set before the hook runs, so the hook already sees the walk as begun.
    isWalkingRunning = true;
    engine::Log::Info("OnEndPointAnimationStart");
    if (onEndPointAnimationStart) onEndPointAnimationStart();
}

void LevelEndView::OnPlayerReachedToEnemy() {
    isWalkingRunning = false;
    engine::Log::Info("OnPlayerReachedToEnemy");
    if (onPlayerReachedToEnemy) onPlayerReachedToEnemy();
}

void LevelEndView::OnEndPointAnimationEnd() {
    engine::Animator* playerAnim = PlayerAnimator();
    if (playerAnim) playerAnim->SetBool("IsGameRunning", false);
    // In the tap variant the player and the robot get the same animator speed, 1 when there is no
    // GameManager.
    if (VantorInit::variantType == VarientTypes::TapVariant) {
        const float speed = GameManager::instance ? GameManager::instance->animatorSpeed : 1.0f;
        if (playerAnim) playerAnim->speed = speed;
        if (RobotManager* rm = RobotManager::instance) {
            if (engine::Animator* robot = rm->enemyAnimator.get()) robot->speed = speed;
        }
    }
    engine::Log::Info("OnEndPointAnimationEnd");
    if (onEndPointAnimationEnd) onEndPointAnimationEnd();
    // Comes after the hook, so a hook that enables this animator would be undone here.
    if (engine::Animator* a = endViewAnimator.get()) a->SetEnabled(false);
}

// Prefers the player attached at the end of the path and falls back to the GameManager's. An
// attached runner without an animator gives null, with no fallback.
engine::Animator* LevelEndView::PlayerAnimator() const {
    if (engine::GameObject* p = player_.get()) {
        if (auto* runner = p->GetComponent<PlayerMovemennt>()) return runner->anim.get();
    }
    if (GameManager* gm = GameManager::instance) {
        if (PlayerMovemennt* runner = gm->player.get()) return runner->anim.get();
    }
    return nullptr;
}

// ---- jump style: the camera flight ----------------------------------------------------------

void LevelEndView::TransitionOfCamera() {
    GameManager* gm = GameManager::instance;
    PlayerMovemennt* runner = gm ? gm->player.get() : nullptr;
    engine::Ref<engine::Camera> gameplay =
        runner ? runner->mainCamera : engine::Ref<engine::Camera>{};
    engine::Ref<engine::Camera> arena = camera;
    engine::Ref<LevelEndView> self(this);
    // The tweened value is unused; the tween serves as a 2 s clock whose updates move the camera.
    engine::Tweens::Value(
        0.0f, 1.0f, 2.0f, [](float) {}, this)
        .SetOwner(*this)
        .OnUpdate([gameplay, arena, self] {
            engine::Camera* from = gameplay.get();
            engine::Camera* to = arena.get();
            const LevelEndView* v = self.get();
            if (!from || !to || !v) return;
            // A share of the remaining gap, not of the whole way. At 60 frames a second and smooth
            // 2 it is about 0.033, so a field of view going from 60 to 40 first drops to about
            // 59.3 and then slows as it nears 40.
            const float f = engine::Time::deltaTime() * v->smooth;
            engine::Transform& ft = from->transform();
            const engine::Transform& tt = to->transform();
            ft.SetPosition(engine::Slerp(ft.position(), tt.position(), f));
            ft.SetRotation(engine::Slerp(ft.rotation(), tt.rotation(), f));
            // Clamped because a frame longer than 0.5 s takes f above 1 at smooth 2, which would
            // overshoot the target.
            from->fieldOfView += (to->fieldOfView - from->fieldOfView) * engine::Mathf::Clamp01(f);
        })
        .OnComplete([self] {
            if (LevelEndView* v = self.get()) v->StartMoveEnemy();
        });
}

void LevelEndView::StartMoveEnemy() {
    // The weapon fight's shooting starts here once it exists (ShootManager.EnableData).
    if (engine::Camera* c = camera.get()) c->gameObject().SetActive(true);
    // DisableData takes the gun's transform by reference, so the call is skipped when gunParent is
    // unset.
    if (GameManager* gm = GameManager::instance) {
        if (engine::Transform* gun = gunParent.get()) gm->DisableData(*gun);
    }
}

// ---- the fight ------------------------------------------------------------------------------

void LevelEndView::StartFight() {
    StartCoroutine(TakeEnemyNextFrame());
}

// The wait comes before the read, so a robot that RobotManager receives later in the starting
// frame is still picked up. Without a manager the old enemy stays.
engine::Routine LevelEndView::TakeEnemyNextFrame() {
    co_await engine::NextFrame{};
    if (RobotManager* rm = RobotManager::instance) enemy = rm->enemy;
}

void LevelEndView::StopEverything() {
    RobotManager* rm = RobotManager::instance;
    if (rm) {
        if (engine::Animator* robot = rm->enemyAnimator.get()) robot->Play("Idle");
    }
    // The weapon's aiming stops here once it exists (WeaponMovement).
    engine::Ref<LevelEndView> self(this);
    // HitHuman waits another second before MoveToNext, so the level ends about two seconds after
    // this call.
    engine::Tweens::DelayedCall(1.0f, [self] {
        if (LevelEndView* v = self.get()) v->HitHuman();
    }).SetOwner(*this);
}

void LevelEndView::HitHuman() {
    // The robot's strike clip comes with the robot's fight states.
    if (SoundManager* sound = SoundManager::instance)
        sound->PlayOtherSounds(sound->RandomRobotHit());
    SoundManager::HeavyImpactIfEnabled();
    engine::Ref<LevelEndView> self(this);
    engine::Tweens::DelayedCall(1.0f, [self] {
        if (LevelEndView* v = self.get()) v->MoveToNext();
    }).SetOwner(*this);
}

void LevelEndView::MoveToNext() {
    GameManager* gm = GameManager::instance;
    if (gm) SetShown(gm->aimCanvas, false);
    // The weapon variant's robot panel is filled here once the weapon fight exists
    // (RobotManager.SaveRobotHealthBarJumpVariant).
    if (gm) {
        if (PlayerMovemennt* runner = gm->player.get()) SetShown(runner->mainCoins, true);
        SetShown(gm->levelCompleteScreen, true);
    }
    engine::Log::Error("ShowInterstitialAd3");
    // Requested after the level-complete screen is shown, and also when there is no GameManager.
    if (AdsManager* ads = AdsManager::instance) ads->ShowInterstitialAd();
}

// Each public Ref of the class is mapped here so that a clone works with its own copies; a new one
// needs its line too. The sequences are shared pointers and are not mapped.
void LevelEndView::OnCloned(const engine::CloneMap& map) {
    refTransform = map.Map(refTransform);
    playerPositionParent = map.Map(playerPositionParent);
    trackEndPos = map.Map(trackEndPos);
    camera = map.Map(camera);
    endViewAnimator = map.Map(endViewAnimator);
    gameObjectsGetOnDuringAnimation = map.Map(gameObjectsGetOnDuringAnimation);
    envEnemyParent = map.Map(envEnemyParent);
    gunParent = map.Map(gunParent);
    enemy = map.Map(enemy);
}
