/*
 * Runs an encounter between the runner and a small robot, from contact to the resumed run.
 * OnTriggerEnter stops the runner and starts two tweens side by side: the pull onto the spot and
 * the flight of a copied camera rig. After the pull, ChooseBranch opens the skill panel or lets
 * the robot strike. The strike leads to ResetGameCamera, which flies the copy home, and
 * FinishReturn hands the run back. runner_ ties the steps together: the main camera and the live
 * rig are reached through it, so it must be set before either is asked for.
 */
#include "runner/SmallRobotManager.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/EnumManager.h"
#include "core/GameTrace.h"
#include "engine/animation/Animator.h"
#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "fight/RobotManager.h"
#include "fight/SkillArrangement.h"
#include "fight/SkillFallingEffectView.h"
#include "flow/GameManager.h"
#include "presentation/EffectManager.h"
#include "presentation/SoundManager.h"
#include "presentation/UIManager.h"
#include "runner/CameraFollow.h"
#include "runner/MidPathRobotPanel.h"
#include "runner/PlayerMovemennt.h"
#include "track/Bones.h"
#include "track/CharacterView.h"

namespace {

engine::Animator* AnimatorOf(engine::GameObject* go) {
    return go ? go->GetComponentInChildren<engine::Animator>(true) : nullptr;
}

void SetRunnerBool(PlayerMovemennt* runner, const char* name, bool value) {
    if (runner && runner->anim) runner->anim->SetBool(name, value);
}

// Moves `t` (local position) the fraction x of its way to `goal`: a run of calls eases out.
void StepLocalToward(engine::Transform& t, const engine::Vec3& goal, float x) {
    // The start is the current position, not a remembered one, so steps add up: from 0 to a goal
    // of 10, two calls with x = 0.5 give 5 and then 7.5. A call with x = 1 lands on the goal.
    const engine::Vec3 p = t.localPosition();
    t.SetLocalPosition(p + (goal - p) * engine::Mathf::Clamp01(x));
}

}  // namespace

// ---- ClimbPlayer --------------------------------------------------------------------------------

void ClimbPlayer::Update(float x) {
    if (engine::Transform* t = player.get())
        t->SetPosition(glm::mix(startPos, endPos, engine::Mathf::Clamp01(x)));
}

// ---- SmallRobotManager ---------------------------------------------------------------------------

void SmallRobotManager::Awake() {
    // A copy of a live robot brings its own point along.
    if (engine::Transform* existing = transform().Find(kCameraPointName)) {
        // The found point keeps the place it came with; PlaceCameraPoint is not run on it.
        cameraPoint = existing->gameObject();
        return;
    }
    cameraPoint = engine::GameObject::Create(kCameraPointName, &transform());
    PlaceCameraPoint();
}

void SmallRobotManager::PlaceCameraPoint() {
    engine::GameObject* point = cameraPoint.get();
    if (!point) return;
    point->transform().SetLocalPosition(settings.cameraPointPosition);
    point->transform().SetLocalEulerAngles(settings.cameraPointEuler);
    point->transform().SetLocalScale(engine::Vec3(1.0f));
}

// Points the references at the copy's own objects through the map. The camera copy, runner and
// body belong to the source robot's encounter, so the new robot starts without them; a shared
// cloneCamera would let one robot destroy the other's camera in FinishReturn.
void SmallRobotManager::OnCloned(const engine::CloneMap& map) {
    parentObj = map.Map(parentObj);
    target = map.Map(target);
    cameraPoint = map.Map(cameraPoint);
    cloneCamera = {};
    runner_ = {};
    body_ = {};
}

PlayerMovemennt* SmallRobotManager::runner() const {
    return runner_.get();
}

engine::Camera* SmallRobotManager::MainCamera() const {
    PlayerMovemennt* r = runner_.get();
    return r ? r->mainCamera.get() : nullptr;
}

engine::Transform* SmallRobotManager::LiveRig() const {
    engine::Camera* cam = MainCamera();
    if (!cam) return nullptr;
    // The rig is the object that follows the runner; without one, the camera's parent.
    if (CameraFollow* follow = cam->gameObject().GetComponentInParent<CameraFollow>())
        return &follow->transform();
    return cam->transform().parent();
}

void SmallRobotManager::OnTriggerEnter(engine::Collider& other) {
    if (done || !other.gameObject().CompareTag("Player")) return;
    PlayerMovemennt* runner = other.gameObject().GetComponentInParent<PlayerMovemennt>();
    if (!runner && GameManager::instance) runner = GameManager::instance->player.get();
    if (!runner) return;
    // One encounter at a time.
    if (runner->currentActiveSmallRobot && runner->currentActiveSmallRobot.get() != this) return;
    // Set only after the checks above, so a contact ignored because of another robot leaves this
    // one usable later.
    done = true;
    runner_ = runner;

    SetRunnerBool(runner, "StartAgain", false);
    if (SoundManager* sm = SoundManager::instance) sm->PlayCollectedLooseSound(sm->fightSound);
    runner->isGameRunning = false;

    engine::Transform& root = runner->movablePlayer ? *runner->movablePlayer : runner->transform();
    engine::Transform* spot = target ? &target->transform() : &transform();
    const engine::Vec3 from = root.position();
    const engine::Vec3 to = spot->position();
    // Measured on the ground plane, height ignored: from (0, 0, 0) to (3, 1, 4) gives 5. It is
    // added to the path distance at once, before the pull has moved anything.
    pull_ = std::hypot(to.x - from.x, to.z - from.z);
    runner->distanceTravelled += pull_;

    climb_ = ClimbPlayer{root, from, to};
    // The body (whichever of the runner's colliders touched) slides onto the spot's line.
    body_ =
        runner->playerMesh ? runner->playerMesh : engine::Ref<engine::Transform>(other.transform());
    engine::Vec3 bodyGoal{0.0f};
    if (engine::Transform* body = body_.get()) {
        bodyGoal = body->localPosition();
        engine::Transform* bodyParent = body->parent();
        bodyGoal.x = bodyParent ? bodyParent->InverseTransformPoint(to).x : to.x;
    }
    // Claimed before the camera starts: other robots test this reference on contact, and
    // ResetGameCamera skips the return flight when it is empty.
    runner->currentActiveSmallRobot = this;
    StartCameraAnimation();

    // With the default settings the pull lasts 0.5 s and the branch waits 0.1 s more, so it is
    // chosen about 0.6 s after contact.
    engine::Tweens::Value(0.0f, 1.0f, settings.pullTime,
                          [this, bodyGoal](float x) {
                              climb_.Update(x);
                              if (engine::Transform* body = body_.get())
                                  StepLocalToward(*body, bodyGoal, x);
                          })
        .SetEase(engine::Ease::Linear)
        .SetOwner(*this)
        .OnComplete([this] {
            SetRunnerBool(runner_.get(), "IsGameRunning", false);
            engine::Tweens::DelayedCall(settings.branchDelay, [this] {
                ChooseBranch();
            }).SetOwner(*this);
        });
}

// Without a rig, a main camera or cameraPoint the view stays on the live camera and the encounter
// goes on without a close-up; ResetGameCamera then finds no copy and finishes at once.
void SmallRobotManager::StartCameraAnimation() {
    engine::Transform* rig = LiveRig();
    engine::Camera* mainCam = MainCamera();
    if (!rig || !mainCam || !cameraPoint) return;
    engine::GameObject& clone = engine::World::Current().Clone(rig->gameObject());
    clone.name = kCloneCameraName;
    cloneCamera = clone;
    mainCam->SetEnabled(false);

    // The copy is flown by hand: no follow, and no second light.
    for (CameraFollow* follow : clone.GetComponentsInChildren<CameraFollow>(true)) {
        // Switched off as well as destroyed, so it cannot move the copy even if the destruction
        // takes effect later.
        follow->SetEnabled(false);
        engine::Destroy(*follow);
    }
    if (engine::Light* light = clone.GetComponentInChildren<engine::Light>(true))
        engine::Destroy(light->gameObject());

    engine::Transform& cloneT = clone.transform();
    cameraLerpControl.target = cloneT;
    // Both ends of the flight are read once here, so later movement of the live rig does not shift
    // the path.
    cameraLerpControl.pos1 = rig->position();
    cameraLerpControl.angle1 = rig->rotation();
    cameraLerpControl.pos2 = cameraPoint->transform().position();
    cameraLerpControl.angle2 = cameraPoint->transform().rotation();

    // The rig's sliding child (the camera itself on a rig without one) comes back to the
    // centre line, so the close-up is framed by cameraPoint alone.
    engine::Transform* slide = cloneT.childCount() > 0 ? cloneT.GetChild(0) : nullptr;
    if (!slide) {
        if (auto* cam = clone.GetComponentInChildren<engine::Camera>(true))
            slide = &cam->transform();
    }
    engine::Ref<engine::Transform> slideRef =
        slide ? engine::Ref<engine::Transform>(*slide) : engine::Ref<engine::Transform>();
    engine::Vec3 goal{0.0f};
    // Only x goes to 0; the child's height and depth within the rig stay. From (1.5, 2, -3) the
    // goal is (0, 2, -3).
    if (slide) goal = {0.0f, slide->localPosition().y, slide->localPosition().z};

    engine::Tweens::Value(0.0f, 1.0f, settings.cameraFlightTime,
                          [this, slideRef, goal](float x) {
                              cameraLerpControl.Update(x);
                              if (engine::Transform* s = slideRef.get())
                                  StepLocalToward(*s, goal, x);
                          })
        .SetEase(engine::Ease::Linear)
        .SetTarget(clone)
        .OnComplete([this, slideRef, goal] {
            cameraLerpControl.Update(1.0f);
            if (engine::Transform* s = slideRef.get()) s->SetLocalPosition(goal);
        });
}

void SmallRobotManager::ChooseBranch() {
    GameManager* gm = GameManager::instance;
    if (gm && gm->totalCounter > 0) {
        // Uses counted but none the panel can offer (no skill recorded, no button for it):
        // the robot strikes as if there were none.
        MidPathRobotPanel* panel = MidPathRobotPanel::Find();
        if (panel && panel->ButtonToShow() >= 0) {
            SkillBranch();
            return;
        }
        engine::Log::Warning("Mid-track robot: skill uses counted but no skill button to show");
    }
    NoSkillBranch();
}

void SmallRobotManager::SkillBranch() {
    GameManager* gm = GameManager::instance;
    if (!gm) return;
    gm->midPathRobot = gameObject();
    // Runs when the icon's fall ends, or directly when there is no icon or view, so the panel
    // opens either way. The runner, animator and manager are looked up again inside it because
    // time may have passed since the branch began.
    auto land = [this] {
        SetRunnerBool(runner_.get(), "IsRobot", true);
        if (engine::Animator* a = AnimatorOf(parentObj.get())) a->Play("FightIdle");
        if (GameManager* g = GameManager::instance) {
            if (engine::GameObject* panel = g->midPathRobotPanel.get()) panel->SetActive(true);
        }
    };
    // The first icon of the upper strip drops onto the panel.
    engine::GameObject* strip = gm->skillUpperPanel.get();
    engine::Transform* first =
        strip && strip->transform().childCount() > 0 ? strip->transform().GetChild(0) : nullptr;
    SkillFallingEffectView* view =
        UIManager::Instance ? UIManager::Instance->skillFallingEffectView.get() : nullptr;
    if (!first || !view) {
        land();
        return;
    }
    engine::ui::SpritePtr sprite;
    if (auto* icon = first->gameObject().GetComponent<SkillArrangement>()) {
        if (auto* image = icon->skillImage.get()) sprite = image->sprite;
    }
    view->DoSkillFallingAnimationForMidPath(sprite, first->position(), land);
}

// The strike plays at once, while removing the model and sending the camera back wait for
// noSkillRemoveDelay, 0.3 s by default. A runner with no parts is still hit: sound, effect and
// trace happen, but no part is lost.
void SmallRobotManager::NoSkillBranch() {
    GameManager* gm = GameManager::instance;
    PlayerMovemennt* runner = runner_.get();
    engine::Tweens::DelayedCall(0.1f, [] { SoundManager::HeavyImpactIfEnabled(); }).SetOwner(*this);
    if (engine::Animator* a = AnimatorOf(parentObj.get())) a->Play("Fight");

    CharacterView* view = gm ? gm->characterView.get() : nullptr;
    if (!view && runner) view = runner->GetComponent<CharacterView>();
    std::optional<int> lost;
    engine::Vec3 effectPoint{0.0f};
    if (runner) {
        // The effect's place falls back step by step: the lost part if there is one, else the body
        // from the contact, else the runner's mesh, else the runner object itself.
        const engine::Transform* body = body_ ? body_.get() : runner->playerMesh.get();
        effectPoint = body ? body->position() : runner->transform().position();
    }
    const std::vector<engine::Ref<Bones>> active =
        view ? view->GetActiveBoneList() : std::vector<engine::Ref<Bones>>{};
    if (!active.empty()) {
        // The last entry of the active list is the one taken. Its reference may be empty, and then
        // nothing is lost.
        if (Bones* part = active.back().get()) {
            const int n = part->boneNumber;
            effectPoint = part->transform().position();
            // Hidden, and its loose twin falls away like every other lost part.
            view->LosePart(n, "robot");
            part->plusMinusManager = EnumManager::PlusMinusManager::None;
            if (SoundManager* sm = SoundManager::instance)
                sm->PlayCollectedLooseSound(sm->LooseClip(n));
            lost = n;
        }
    }
    if (SoundManager* sm = SoundManager::instance) sm->PlayOtherSounds(sm->RandomRobotHit());
    if (EffectManager* fx = EffectManager::instance)
        fx->PlayParticleEffect(fx->RobotHitHuman, effectPoint);
    TraceEncounter("no_skill", std::nullopt, nullptr, nullptr, lost);

    engine::Tweens::DelayedCall(settings.noSkillRemoveDelay, [this] {
        if (engine::GameObject* model = parentObj.get()) engine::Destroy(*model);
        ResetGameCamera();
    }).SetOwner(*this);
}

// Falls back on the manager's player when this robot has no runner of its own. StartAgain is set
// here already, ahead of the camera flight; FinishReturn sets it again at the end.
void SmallRobotManager::DestroyObj() {
    SetRunnerBool(runner_ ? runner_.get()
                          : (GameManager::instance ? GameManager::instance->player.get() : nullptr),
                  "StartAgain", true);
    if (engine::GameObject* model = parentObj.get()) engine::Destroy(*model);
    ResetGameCamera();
}

void SmallRobotManager::ResetGameCamera() {
    // A request during a running flight is dropped, so two return tweens do not compete for the
    // same copy.
    if (returning_) return;
    if (!runner_ && GameManager::instance) runner_ = GameManager::instance->player;
    PlayerMovemennt* runner = runner_.get();
    engine::GameObject* clone = cloneCamera.get();
    engine::Transform* rig = LiveRig();
    // With nothing to fly, or nowhere to fly it to, the run is handed back at once instead of
    // waiting for a flight.
    if (!clone || !rig || !runner || !runner->currentActiveSmallRobot) {
        FinishReturn();
        return;
    }
    returning_ = true;
    CameraLerpControlSimpleWithTransform back{clone->transform(), clone->transform(), *rig};
    CameraLerpControlSimpleWithTransform backSlide;
    engine::Transform& cloneT = clone->transform();
    // The child's slide is undone only if both rigs have a first child; otherwise backSlide.target
    // stays empty and the update below skips it.
    if (cloneT.childCount() > 0 && rig->childCount() > 0) {
        backSlide.target = *cloneT.GetChild(0);
        backSlide.pos1 = *cloneT.GetChild(0);
        backSlide.pos2 = *rig->GetChild(0);
    }
    engine::Tweens::Value(0.0f, 1.0f, settings.cameraFlightTime,
                          [back, backSlide](float x) mutable {
                              back.Update(x);
                              if (backSlide.target) backSlide.UpdateLocalPosOnly(x);
                          })
        .SetEase(engine::Ease::Linear)
        .SetOwner(*this)
        .OnComplete([this] { FinishReturn(); });
}

void SmallRobotManager::FinishReturn() {
    returning_ = false;
    // The main camera comes back on before the copy is destroyed, so the view is not left without
    // both.
    if (engine::Camera* cam = MainCamera()) cam->SetEnabled(true);
    if (PlayerMovemennt* runner = runner_.get()) {
        // Another robot's claim on the runner is left in place.
        if (runner->currentActiveSmallRobot.get() == this || !runner->currentActiveSmallRobot)
            runner->currentActiveSmallRobot = {};
        SetRunnerBool(runner, "StartAgain", true);
        runner->isGameRunning = true;
    }
    if (engine::GameObject* clone = cloneCamera.get()) engine::Destroy(*clone);
    cloneCamera = {};
}

// The id is the index of the first entry whose template name equals this object's name exactly, so
// renaming the object can change the result. Without a robot manager it is -1 too.
int SmallRobotManager::RobotEnemyId() const {
    const GameManager* gm = GameManager::instance;
    const RobotManager* rm = gm ? gm->RM.get() : nullptr;
    if (!rm) return -1;
    const auto& infos = rm->enemyData.enemyInfos;
    for (std::size_t i = 0; i < infos.size(); ++i)
        if (infos[i].midPathEnemyTemplate == gameObject().name) return static_cast<int>(i);
    return -1;
}

void SmallRobotManager::TraceEncounter(const char* branch, std::optional<int> skill,
                                       const char* result, const std::string* coins,
                                       std::optional<int> partLost) const {
    // With tracing off this returns before the enemy table is searched. Absent values below are
    // written as null rather than left out, so each record has the same keys: losing part 3 gives
    // 3 for part_lost, losing none gives null.
    if (!GameTrace::Enabled()) return;
    const PlayerMovemennt* runner = runner_.get();
    nlohmann::ordered_json f;
    f["robot"] = RobotEnemyId();
    f["object"] = gameObject().name;
    f["branch"] = branch;
    f["skill"] = skill ? nlohmann::ordered_json(*skill) : nlohmann::ordered_json(nullptr);
    f["result"] = result ? nlohmann::ordered_json(result) : nlohmann::ordered_json(nullptr);
    f["coins"] = coins ? nlohmann::ordered_json(*coins) : nlohmann::ordered_json(nullptr);
    f["part_lost"] = partLost ? nlohmann::ordered_json(*partLost) : nlohmann::ordered_json(nullptr);
    f["pull"] = pull_;
    f["distance"] = runner ? runner->distanceTravelled : 0.0f;
    GameTrace::Write("encounter", f);
}
