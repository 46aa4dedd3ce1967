/*
 * Drives a run along a path from one number, distanceTravelled, which grows on frames where the
 * input gate is open and isGameRunning is set. Awake fills references and picks the gate for the
 * play style; Update then casts the boundary rays, moves and steers, and leaves the animator,
 * sound and sideways limits to RunningCheck. FixedUpdate marks that a physics step has come, which
 * tells the moves whether to restart or lengthen the stretch of the body collider. At the path's
 * end a handler for the play style disables the component, saves the coins and raises onPathEnd.
 */
#include "runner/PlayerMovemennt.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "core/Constant.h"
#include "core/GameTrace.h"
#include "core/LevelStartData.h"
#include "economy/CoinManager.h"
#include "economy/LevelEndView.h"
#include "engine/animation/Animator.h"
#include "engine/animation/BezierPath.h"
#include "engine/animation/Tween.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "fight/RobotManager.h"
#include "flow/AnalyticsEvents.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/SoundManager.h"
#include "runner/CameraFollow.h"
#include "runner/GameplayInput.h"
#include "runner/RunnerSettings.h"
#include "track/EnvironmentData.h"

namespace {

// Distance short of the path's end at which the run ends.
constexpr float kEndMargin = 0.1f;
constexpr float kBoundaryRayLength = 100.0f;
// Within this straight-line distance of the body the tutorial gate and no-swipe points act.
constexpr float kNearDistance = 70.0f;
// Half the track's width: where the boundary markers start when the scene gives none.
constexpr float kTrackHalfWidth = 9.0f;
constexpr float kRayHeight = 3.5f;

bool JumpStyle() {
    return VantorInit::IsFeatureEnable(GameFeatureType::Feature_1);
}

void SetActive(const engine::Ref<engine::GameObject>& go, bool value) {
    if (engine::GameObject* g = go.get()) g->SetActive(value);
}

bool IsShown(const engine::Ref<engine::GameObject>& go) {
    const engine::GameObject* g = go.get();
    return g && g->activeSelf();
}

float SignedStep(float m) {
    return m >= 0.0f ? 1.0f : -1.0f;
}

}  // namespace

// ---- lifecycle ---------------------------------------------------------------------------------

void PlayerMovemennt::Awake() {
    isGameRunning = true;
    GameRunning = true;
    isSwipeAllowed_ = true;
    FindUnsetReferences();
    if (JumpStyle()) {
        gameInputSystem = Never();
        if (GameplayInput* surface = gameplayInput.get()) {
            tapDownSubscription_ = surface->onTapDownEvent.Subscribe(
                [this](engine::ui::PointerEventData& e) { StartGameWithDelayForVariant(e); });
        }
        if (engine::Camera* cam = mainCamera.get())
            cam->transform().SetLocalPosition(positionOfCameraForJumpVariant);
        SetActive(bulletCounter, true);
    } else {
        gameInputSystem = PointerHeld();
        SetActive(bulletCounter, false);
    }
}

void PlayerMovemennt::Start() {
    if (const GameManager* gm = GameManager::instance) {
        // The list is a copy that SwipeOffPointCheck shortens as points are reached; the
        // environment's own list stays whole.
        if (const EnvironmentData* env = gm->env_Data.get())
            distancePoints = env->disableSwipePoints;
    }
}

void PlayerMovemennt::OnDestroy() {
    if (tapDownSubscription_ != 0) {
        if (GameplayInput* surface = gameplayInput.get())
            surface->onTapDownEvent.Unsubscribe(tapDownSubscription_);
        tapDownSubscription_ = 0;
    }
}

// Fills just the references left empty, so those set in the scene win. The mesh comes before the
// animator because the animator is looked up on it; without a mesh, anim stays empty.
void PlayerMovemennt::FindUnsetReferences() {
    engine::Transform& root = transform();
    if (!movablePlayer) movablePlayer = &root;
    if (!playerMesh) playerMesh = root.Find("PlayerParent/PlayerMesh");
    if (!anim && playerMesh) anim = playerMesh->gameObject().GetComponent<engine::Animator>();
    if (!extraCollider) {
        if (engine::Transform* t = root.Find("ExtraCollider"))
            extraCollider = t->gameObject().GetComponent<engine::Collider>();
    }
    // The ray rig: origins at mid-body height on the centre line, the left one turned to look
    // left; markers at the track's edges until the first hits arrive.
    auto findOrMake = [&root](const char* childName, engine::Vec3 localPos, float yaw) {
        if (engine::Transform* t = root.Find(childName)) return t;
        engine::GameObject& go = engine::GameObject::Create(childName, &root);
        go.transform().SetLocalPosition(localPos);
        go.transform().SetLocalEulerAngles({0.0f, yaw, 0.0f});
        return &go.transform();
    };
    if (!leftRaycast) leftRaycast = findOrMake("LeftRaycast", {0, kRayHeight, 0}, 180.0f);
    if (!rightRaycast) rightRaycast = findOrMake("RightRaycast", {0, kRayHeight, 0}, 0.0f);
    if (!raycastPointLeft)
        raycastPointLeft = findOrMake("RaycastPointLeft", {-kTrackHalfWidth, kRayHeight, 0}, 0.0f);
    if (!raycastPointRight)
        raycastPointRight = findOrMake("RaycastPointRight", {kTrackHalfWidth, kRayHeight, 0}, 0.0f);
}

void PlayerMovemennt::FixedUpdate() {
    // A physics step is about to test the body collider as the last move left it.
    stepSinceMove_ = true;
}

void PlayerMovemennt::Update() {
    CastBoundaryRays();
    // Presses are noted always; what a swipe does is decided at its release.
    if (engine::Input::GetMouseButtonDown(0)) {
        const engine::Vec3 p = engine::Input::mousePosition();
        firstPressPos = {p.x, p.y};
    }
    bool moved = false;
    if (IsGateOpen() && isGameRunning) {
        if (JumpStyle()) {
            // A gate found near clears isGameRunning, but this branch is already entered: the move
            // below still happens and the stop holds from the next frame.
            if (firstGateForTutorial) FirstGateCheck();
            SwipeOffPointCheck();
            if (isSwipeAllowed_ && Constant::HasKey_Tutorial_JumpVariant()) SwipeToJumpTest();
        }
        HideStartPanels();
        const float before = distanceTravelled;
        MoveAlongPath();
        moved = distanceTravelled != before;
        if (endPath) return;
    }
    // A span that no physics step has tested yet is kept, or a short dash followed by a stop could
    // pass a trigger unnoticed.
    if (!moved && stepSinceMove_ && sweepSpan_ > 0.0f) {
        // Standing still after a tested move: the body collider shrinks back to the body.
        sweepSpan_ = 0.0f;
        ApplySweep();
    }
    if (isGameRunning) RunningCheck();
    // The jump tutorial is answered while the runner stands in front of its gate: only in the
    // jump style and only while its panel is shown (elsewhere a slight upward drift would
    // release a runner held by a robot and settle the tutorial for good).
    if (!firstGateForTutorial && !isGameRunning && !Constant::HasKey_Tutorial_JumpVariant() &&
        JumpStyle()) {
        GameManager* gm = GameManager::instance;
        if (gm && IsShown(gm->tutorialPanel_JumpVariant)) SwipeToJumpTest();
    }
}

// ---- each frame --------------------------------------------------------------------------------

void PlayerMovemennt::CastBoundaryRays() {
    // The walls stand still: while the runner does too, the rays would hit where they did.
    if (const engine::Transform* root = movablePlayer.get()) {
        const engine::Vec3 at = root->position();
        const engine::Quat facing = root->rotation();
        // Exact equality is enough, because a root that is not moved keeps the same values.
        // raysCast_ forces the first cast; without a movablePlayer the rays are cast on each call.
        if (raysCast_ && at == rayFrom_ && facing == rayFacing_) return;
        raysCast_ = true;
        rayFrom_ = at;
        rayFacing_ = facing;
    }
    auto cast = [this](const engine::Ref<engine::Transform>& origin,
                       const engine::Ref<engine::Transform>& marker) {
        engine::Transform* o = origin.get();
        engine::Transform* m = marker.get();
        if (!o || !m) return;
        engine::RaycastHit hit;
        // Triggers (gates, hazards, pickups) never stop a boundary ray.
        if (engine::Physics::Raycast(o->position(), o->right(), kBoundaryRayLength, hit,
                                     layerMaskForBoundary, false) &&
            hit.collider && hit.collider->gameObject().CompareTag("boundary")) {
            // A miss, or a nearest hit without the boundary tag, leaves the marker untouched, so
            // the last limit stays in force.
            m->SetPosition(hit.point);
        }
    };
    cast(leftRaycast, raycastPointLeft);
    cast(rightRaycast, raycastPointRight);
}

void PlayerMovemennt::MoveAlongPath() {
    const engine::BezierPath* p = path.get();
    if (!p) {
        if (!pathMissingLogged_) engine::Log::Error("PlayerMovemennt: no path to run on");
        pathMissingLogged_ = true;
        return;
    }
    const float length = p->length();
    const float dt = engine::Time::deltaTime();
    // With a length of 100 the run advances while below 99.9. A frame going from 99.8 to 100.3 is
    // placed at 99.9 by PlaceOnPath, and the second test below then ends the run in that same
    // frame.
    if (distanceTravelled < length - kEndMargin) {
        const float advance = speedd * dt;
        distanceTravelled += advance;
        PlaceOnPath();
        // If a step has tested the old span, a new one starts; otherwise spans add up. Two moves
        // of 0.2 with no step between them leave 0.4 for the next step to test.
        if (stepSinceMove_) sweepSpan_ = 0.0f;
        sweepSpan_ += advance;
        stepSinceMove_ = false;
        ApplySweep();
        if (engine::AudioSource* run = RunningSound()) {
            // Eases the volume towards full from whatever level it has: at 0.4 and a frame of 0.1
            // s it becomes 0.4 + 0.6 * 0.3 = 0.58. The clamp keeps a long frame from overshooting
            // 1.
            const float v = run->volume();
            run->SetVolume(v + (1.0f - v) * engine::Mathf::Clamp01(3.0f * dt));
        }
    }
    if (distanceTravelled >= length - kEndMargin) {
        if (JumpStyle()) {
            OnPlayerReachedToPathEndJumpVariant();
        } else {
            OnPlayerReachedToPathEnd();
        }
        // Set after the handler, so listeners of onPathEnd still read endPath as false.
        endPath = true;
        return;
    }
    Steer();
}

void PlayerMovemennt::PlaceOnPath() {
    engine::Transform* root = movablePlayer.get();
    const engine::BezierPath* p = path.get();
    if (!root || !p) return;
    // Distances past the end would wrap to the start; the last stretch is sampled at its end.
    const float d = std::min(distanceTravelled, p->length() - kEndMargin);
    root->SetPosition(p->GetPointAtDistance(d));
    const engine::Vec3 forward = p->GetRotationAtDistance(d) * engine::Vec3(0, 0, 1);
    // Takes just the forward direction from the path and rebuilds the turn with the world's up, so
    // a path that banks does not roll the runner.
    root->SetLocalRotation(engine::LookRotation(forward, {0, 1, 0}));
}

void PlayerMovemennt::Steer() {
    engine::Transform* body = playerMesh.get();
    const GameplayInput* surface = gameplayInput.get();
    if (!body || !surface) return;
    const float m = surface->pointerMoved().x * 10.0f;
    if (m == 0.0f) return;
    // The step grows with the drag and stops at 80. With a pointer x of 0.05 and rotateSpeed 1, m
    // is 0.5 and the goal lies 0.5 towards lower x, since positive travel is subtracted.
    const float step = engine::Mathf::Clamp(std::fabs(m) * rotateSpeed, 0.0f, 80.0f);
    engine::Vec3 local = body->localPosition();
    const float goal = local.x - SignedStep(m) * step;
    // The factor reaches 1 for frames of 0.01 s or longer, which take the whole step; a 0.005 s
    // frame takes half. The track limits are not applied here but in ClampToBoundaries, through
    // RunningCheck.
    local.x += (goal - local.x) * engine::Mathf::Clamp01(engine::Time::deltaTime() * 100.0f);
    body->SetLocalPosition(local);
}

void PlayerMovemennt::RunningCheck() {
    engine::Animator* animator = anim.get();
    const bool open = IsGateOpen();
    if (open) {
        if (engine::Transform* body = playerMesh.get(); body && body->localPosition().y != 0.0f) {
            engine::Vec3 local = body->localPosition();
            local.y = 0.0f;
            body->SetLocalPosition(local);
        }
        if (animator) animator->SetBool("IsGameRunning", true);
        // Running again after a stop: the running loop is heard again if sounds are on.
        if (!wasRunning_) {
            // Done just on the change from closed to open, so a mute set elsewhere during the run
            // is not undone on each frame.
            if (engine::AudioSource* run = RunningSound(); run && SoundManager::IsSoundOn())
                run->mute = false;
        }
    } else {
        if (!endPath && animator) animator->SetBool("IsGameRunning", false);
        if (engine::AudioSource* run = RunningSound()) run->mute = true;
    }
    wasRunning_ = open;
    ClampToBoundaries();
}

void PlayerMovemennt::ClampToBoundaries() {
    engine::Transform* body = playerMesh.get();
    const engine::Transform* left = raycastPointLeft.get();
    const engine::Transform* right = raycastPointRight.get();
    if (!body || !left || !right) return;
    // Markers at -9 and 9 with an offset of 1 allow local x from -8 to 8. Markers at -0.5 and 0.9
    // give 0.5 and -0.1, which cross, so the body goes to 0.2. Comparing local values relies on
    // PlayerParent adding no sideways offset, turn or scale of its own.
    const float lower = left->localPosition().x + boundaryOffset;
    const float upper = right->localPosition().x - boundaryOffset;
    engine::Vec3 local = body->localPosition();
    if (lower > upper) {
        // Walls closer than twice the margin: the body keeps to the middle between them.
        local.x = 0.5f * (lower + upper);
    } else if (local.x < lower) {
        local.x = lower;
    } else if (local.x > upper) {
        local.x = upper;
    } else {
        return;
    }
    body->SetLocalPosition(local);
}

// Called on each frame that may move, but acts just when a panel is still up, so the start time is
// stamped when a panel goes away rather than pushed forward during the run.
void PlayerMovemennt::HideStartPanels() {
    bool hidden = false;
    if (IsShown(tapAndHold)) {
        SetActive(tapAndHold, false);
        hidden = true;
    }
    if (GameManager* gm = GameManager::instance; gm && IsShown(gm->skillPanel)) {
        SetActive(gm->blackPanel, false);
        SetActive(gm->skillPanel, false);
        hidden = true;
    }
    // The level's clock starts with the run.
    if (hidden)
        LevelStartData::levelStartData = {GameManager::currentLevel,
                                          engine::Time::realtimeSinceStartup()};
}

// ---- jump style --------------------------------------------------------------------------------

void PlayerMovemennt::FirstGateCheck() {
    const engine::GameObject* gate = firstGateForTutorial.get();
    const engine::Transform* body = playerMesh.get();
    if (!gate || !body) return;
    if (glm::distance(gate->transform().position(), body->position()) >= kNearDistance) return;
    if (engine::Animator* animator = anim.get()) animator->SetBool("IsGameRunning", false);
    isGameRunning = false;
    // Clearing the reference makes this stop happen once and also unlocks the tutorial block in
    // Update, which waits for it to be empty.
    firstGateForTutorial.reset();
    if (GameManager* gm = GameManager::instance) SetActive(gm->tutorialPanel_JumpVariant, true);
}

void PlayerMovemennt::SwipeOffPointCheck() {
    const engine::Transform* body = playerMesh.get();
    if (!body) return;
    for (const auto& point : distancePoints) {
        const engine::GameObject* g = point.get();
        if (!g) continue;
        if (glm::distance(g->transform().position(), body->position()) < kNearDistance) {
            // Nothing in this class turns swipes on again after Awake; that is left to callers of
            // SetIsSwipeAllowed.
            isSwipeAllowed_ = false;
            nextTrampolinePoint = point;
            break;
        }
    }
    if (nextTrampolinePoint) {
        const engine::Ref<engine::GameObject> reached = nextTrampolinePoint;
        // Erasing waits until the loop is over, because removing from the vector inside it would
        // invalidate its iterators. Once removed, the point cannot switch swipes off a second
        // time.
        std::erase_if(distancePoints, [&](const auto& r) { return r == reached; });
    }
}

void PlayerMovemennt::SwipeToJumpTest() {
    if (!engine::Input::GetMouseButtonUp(0)) return;
    const engine::Vec3 p = engine::Input::mousePosition();
    secondPressPos = {p.x, p.y};
    const engine::Vec2 d = secondPressPos - firstPressPos;
    const float len = glm::length(d);
    // A tap without travel becomes the zero vector instead of a division by zero, and then fails
    // the upward test below.
    currentSwipe = len < 0.00001f ? engine::Vec2(0.0f) : d / len;
    // On a unit vector, x between -0.5 and 0.5 with positive y means within 30 degrees of straight
    // up. A drag of (30, 100) gives about (0.29, 0.96) and jumps; (80, 100) gives about (0.62,
    // 0.78) and does not. Beyond the tiny minimum above, the swipe's length plays no part.
    if (!(currentSwipe.y > 0.0f && currentSwipe.x > -0.5f && currentSwipe.x < 0.5f)) return;
    if (engine::Animator* animator = anim.get()) animator->Play("Run_Jump");
    // The first accepted swipe settles the tutorial: the panel goes, the result is stored and the
    // stop made by FirstGateCheck is lifted. Once the stored value is 1, a swipe just plays the
    // animation.
    if (Constant::Get_Tutorial_JumpVariant() != 1) {
        if (GameManager* gm = GameManager::instance)
            SetActive(gm->tutorialPanel_JumpVariant, false);
        Constant::Set_Tutorial_JumpVariant(1);
        isGameRunning = true;
    }
}

void PlayerMovemennt::StartGameWithDelayForVariant(engine::ui::PointerEventData&) {
    if (GameplayInput* surface = gameplayInput.get(); surface && tapDownSubscription_ != 0)
        surface->onTapDownEvent.Unsubscribe(tapDownSubscription_);
    tapDownSubscription_ = 0;
    jumpStyleStarted_ = true;
    // Goes through RestoreGate, so a tap that arrives during a settings hold takes effect when the
    // hold is released, not under the open panel.
    RestoreGate(Always());
}

// ---- end of the path ---------------------------------------------------------------------------

void PlayerMovemennt::OnPlayerReachedToPathEnd() {
    AnalyticsEvents::TrackFinish(GameManager::currentLevel);
    SetEndOfRunning();
    if (engine::Transform* body = playerMesh.get()) body->SetLocalPosition({0, 0, 0});
    if (engine::Camera* cam = mainCamera.get()) {
        if (engine::Transform* rig = cam->transform().parent()) rig->gameObject().SetActive(false);
    }
    GameTrace::Write("run_end", {{"distance", distanceTravelled}});
    HandOverToLevelEnd();
    SaveCoins();
    onPathEnd.Raise();
}

void PlayerMovemennt::HandOverToLevelEnd() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    engine::Ref<engine::Transform> skillPanel;
    // Without a child under the fight panel, skillPanel stays empty; the end callback then skips
    // the scaling but still does the rest.
    if (engine::GameObject* fight = gm->robortFightPanel.get();
        fight && fight->transform().childCount() > 0)
        skillPanel = fight->transform().GetChild(0);
    EnvironmentData* env = gm->env_Data.get();
    LevelEndView* view = env ? env->levelEndViewInstance.get() : nullptr;
    if (!view) return;
    const engine::Ref<engine::Animator> animator = anim;
    view->onPlayerReachedToEnemy = [animator] {
        if (engine::Animator* a = animator.get()) {
            a->SetBool("StartAgain", false);
            a->SetBool("IsGameRunning", false);
            a->SetBool("IsRobot", true);
        }
    };
    // The view keeps the callbacks, so they capture references and look up their targets when
    // called, rather than relying on this still existing.
    const engine::Ref<PlayerMovemennt> self = this;
    view->onEndPointAnimationEnd = [self, skillPanel] {
        PlayerMovemennt* me = self.get();
        if (!me) return;
        if (engine::Transform* panel = skillPanel.get()) {
            if (engine::Transform* parent = panel->parent()) parent->gameObject().SetActive(true);
            const engine::Ref<engine::Animator> a = me->anim;
            engine::Tweens::Scale(*panel, engine::Vec3(1.0f), 0.5f).OnComplete([a] {
                if (engine::Animator* ra = a.get()) ra->SetBool("IsGameRunning", false);
            });
        }
        if (RobotManager* robot = RobotManager::instance) robot->EnableHealthBars();
        if (engine::Animator* a = me->anim.get()) a->SetBool("IsRobot", true);
        SetActive(me->mainCoins, false);
        SetActive(me->boneCounter, false);
        if (GameManager* g = GameManager::instance) SetActive(g->EnemyButton, false);
        SetActive(me->SettingButton, false);
        if (engine::Transform* root = me->movablePlayer.get())
            root->SetLocalEulerAngles({0.0f, 20.0f, 0.0f});
    };
    // Called last, with both callbacks already set, so the view can use them from the start of its
    // sequence.
    view->OnPlayerReachedToPathEndPoint(gameObject());
}

void PlayerMovemennt::OnPlayerReachedToPathEndJumpVariant() {
    if (CameraFollow* follow = cf.get()) follow->SetEnabled(false);
    AnalyticsEvents::TrackFinish(GameManager::currentLevel);
    SetEndOfRunning();
    if (GameManager* gm = GameManager::instance) {
        EnvironmentData* env = gm->env_Data.get();
        if (LevelEndView* view = env ? env->levelEndViewInstance.get() : nullptr)
            view->TransitionOfCamera();
    }
    if (engine::Transform* body = playerMesh.get()) body->gameObject().SetActive(false);
    SaveCoins();
    // RunningCheck, which mutes the loop when the gate closes, is not reached once the run has
    // ended here, so the mute is set directly.
    if (engine::AudioSource* run = RunningSound()) run->mute = true;
    GameTrace::Write("run_end", {{"distance", distanceTravelled}});
    onPathEnd.Raise();
}

void PlayerMovemennt::SaveCoins() {
    if (const CoinManager* coins = CoinManager::instance) Constant::Set_MainCoins(coins->mainCoins);
}

// Stops the running without finishing the level: endPath, the gate and onPathEnd are untouched and
// no coins are saved, so those steps belong to the path-end handlers.
void PlayerMovemennt::SetEndOfRunning() {
    SetActive(SettingButton, false);
    SetEnabled(false);
    GameRunning = false;
    if (GameplayInput* surface = gameplayInput.get()) surface->gameObject().SetActive(false);
}

// ---- body collider -----------------------------------------------------------------------------

engine::BoxCollider* PlayerMovemennt::BodyCollider() const {
    const engine::Transform* body = playerMesh.get();
    return body ? body->gameObject().GetComponent<engine::BoxCollider>() : nullptr;
}

// Changes the y values alone, because ApplySweep keeps its stretch in the z of the same box. With
// the default fields the box spans local y 1.45 to 1.95 during a jump, instead of 0 to about 1.33.
void PlayerMovemennt::SetCollider() {
    engine::BoxCollider* box = BodyCollider();
    if (!box) return;
    engine::Vec3 c = box->center();
    engine::Vec3 size = box->size();
    c.y = jumpCenter;
    size.y = jumpSize;
    box->SetCenter(c);
    box->SetSize(size);
}

void PlayerMovemennt::ResetCollider() {
    engine::BoxCollider* box = BodyCollider();
    if (!box) return;
    engine::Vec3 c = box->center();
    engine::Vec3 size = box->size();
    c.y = originalCenter;
    size.y = originalSize;
    box->SetCenter(c);
    box->SetSize(size);
}

void PlayerMovemennt::ApplySweep() {
    engine::BoxCollider* box = BodyCollider();
    if (!box) return;
    // The box reaches back over the ground covered since the last physics step, so a step
    // tests everything the body passed through, whatever the frame time. Only the part this
    // adds is changed; the rest of the shape is whoever built it.
    const float scaleZ = std::max(std::fabs(box->transform().lossyScale().z), 1e-6f);
    // The span is in world units and the box in local ones: 0.4 covered at a z scale of 2 needs
    // 0.2 of depth. The floor on scaleZ avoids a division by zero.
    const float want = sweepSpan_ / scaleZ;
    const float change = want - appliedSpan_;
    if (change == 0.0f) return;
    engine::Vec3 size = box->size();
    engine::Vec3 center = box->center();
    // Growing by 0.2 and moving the centre back by 0.1 leaves the front face in place and shifts
    // the back face by 0.2. A negative change undoes this the same way.
    size.z += change;
    center.z -= 0.5f * change;
    box->SetSize(size);
    box->SetCenter(center);
    // The next difference is taken from this value, so repeated calls adjust the stretch instead
    // of piling it up.
    appliedSpan_ = want;
}

// ---- the input gate ----------------------------------------------------------------------------

PlayerMovemennt::InputGate PlayerMovemennt::Always() {
    return [] { return true; };
}

PlayerMovemennt::InputGate PlayerMovemennt::Never() {
    return [] { return false; };
}

// The gate carries its own copy of the surface reference: assigning gameplayInput later does not
// reach gates already handed out. A missing surface reads as not held.
PlayerMovemennt::InputGate PlayerMovemennt::PointerHeld() const {
    engine::Ref<GameplayInput> surface = gameplayInput;
    return [surface] {
        const GameplayInput* s = surface.get();
        return s && s->isTapDown();
    };
}

PlayerMovemennt::InputGate PlayerMovemennt::PlayGate() const {
    // The jump style's choice is made at the call: a gate fetched before the first tap stays shut
    // even after it, so fetch a new one then.
    if (JumpStyle()) return jumpStyleStarted_ ? Always() : Never();
    return PointerHeld();
}

void PlayerMovemennt::HoldForSettings() {
    // A second hold must not save again, or Never would replace the real gate and the release
    // would leave the runner stuck.
    if (settingsHold_) return;
    settingsHold_ = true;
    gateAfterSettings_ = gameInputSystem;
    gameInputSystem = Never();
}

void PlayerMovemennt::ReleaseSettingsHold() {
    if (!settingsHold_) return;
    settingsHold_ = false;
    // An empty saved gate would count as closed, so the play style's own gate takes its place.
    gameInputSystem = gateAfterSettings_ ? gateAfterSettings_ : PlayGate();
    gateAfterSettings_ = nullptr;
}

void PlayerMovemennt::RestoreGate(InputGate gate) {
    if (settingsHold_) {
        gateAfterSettings_ = std::move(gate);
    } else {
        gameInputSystem = std::move(gate);
    }
}

// ---- read-outs ---------------------------------------------------------------------------------

float PlayerMovemennt::PathLength() const {
    return path ? path->length() : 0.0f;
}

float PlayerMovemennt::LateralX() const {
    const engine::Transform* body = playerMesh.get();
    return body ? body->localPosition().x : 0.0f;
}

engine::AudioSource* PlayerMovemennt::RunningSound() const {
    const SoundManager* sm = SoundManager::instance;
    return sm ? sm->audioSource_Running.get() : nullptr;
}

// Speeds and the boundary offset are read as the runner moves, the collider values at the next
// SetCollider or ResetCollider. Awake reads the jump camera position, so applying it later does
// not move the camera.
void PlayerMovemennt::Apply(const RunnerSettings& s) {
    speedd = s.speedd;
    rotateSpeed = s.rotateSpeed;
    boundaryOffset = s.boundaryOffset;
    originalCenter = s.originalCenter;
    originalSize = s.originalSize;
    jumpCenter = s.jumpCenter;
    jumpSize = s.jumpSize;
    positionOfCameraForJumpVariant = s.positionOfCameraForJumpVariant;
}
