#pragma once
// A small robot standing on the track (the component sits on its trigger object, which spans
// the track). The runner reaching it stops, is pulled onto `target`, and a copy of the camera
// rig flies to `cameraPoint` for a close-up. Then, with a skill use in hand, the mid-track
// panel offers one skill button with a swinging needle (MidPathRobotPanel); without one the
// robot strikes at once and takes the most recently won body part. Afterwards the copy flies
// back to the live rig and the run resumes (ResetGameCamera).
//
// One encounter per robot (`done`), one encounter at a time: a contact while the runner is
// already engaged with another robot is ignored. The runner's input gate is never touched:
// when the run resumes, the finger decides whether the runner moves on.
#include <optional>
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "runner/CameraLerpControl.h"

namespace engine {
class Camera;
class Collider;
class GameObject;
class Transform;
}  // namespace engine

class PlayerMovemennt;

// Moves the runner root in a straight line between two points.
class ClimbPlayer {
  public:
    engine::Ref<engine::Transform> player;
    engine::Vec3 startPos{0.0f};
    engine::Vec3 endPos{0.0f};

    // The root at the blend of startPos and endPos by x clamped to [0, 1].
    void Update(float x);
};

struct SmallRobotSettings {
    // The close-up spot in the robot's frame, made when the component wakes. The rig copy
    // sits there, so this is where the camera looks from.
    engine::Vec3 cameraPointPosition{0.0f, 2.7f, -0.3f};
    engine::Vec3 cameraPointEuler{0.0f, 150.0f, 0.0f};
    float pullTime = 0.5f;          // the runner onto `target`
    float cameraFlightTime = 0.5f;  // there and back
    float branchDelay = 0.1f;       // after the pull, before the branch
    float noSkillRemoveDelay = 0.3f;
};

class SmallRobotManager : public engine::Component {
  public:
    static constexpr const char* kCameraPointName = "cameraPoint";
    static constexpr const char* kCloneCameraName = "Clone Camera For Animation";

    engine::Ref<engine::GameObject> parentObj;  // the robot model, with its animator
    engine::Ref<engine::GameObject> target;     // the spot the runner is pulled to
    bool done = false;
    engine::Ref<engine::GameObject> cameraPoint;
    engine::Ref<engine::GameObject> cloneCamera;
    CameraLerpControlSimple cameraLerpControl;
    SmallRobotSettings settings;

    // Makes cameraPoint (or finds the one a copied robot brought along) and places it.
    void Awake() override;
    // cameraPoint at settings.cameraPointPosition / cameraPointEuler, scale 1.
    void PlaceCameraPoint();
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCloned(const engine::CloneMap& map) override;

    void StartCameraAnimation();
    // Flies the rig copy back to the live rig, then restores the runner (see the header).
    void ResetGameCamera();
    // For the robot's animation events: "StartAgain", the model removed, the camera back.
    void DestroyObj();

    // The encounter as the level record writes it ("encounter"). result: "hit", "miss" or
    // none; coins: the credit's saved text or none; partLost: the part number or none.
    void TraceEncounter(const char* branch, std::optional<int> skill, const char* result,
                        const std::string* coins, std::optional<int> partLost) const;

    // The robot's enemy id: the entry of the enemy table whose mid-track template built it,
    // or -1.
    int RobotEnemyId() const;
    // The runner of the current encounter (null before the contact).
    PlayerMovemennt* runner() const;
    // The pull added to the runner's distance at contact.
    float pullDistance() const { return pull_; }
    bool returning() const { return returning_; }

    // The two ways an encounter goes, after the pull (public for the panel's fallback).
    void SkillBranch();
    void NoSkillBranch();

  private:
    void ChooseBranch();
    void FinishReturn();
    engine::Camera* MainCamera() const;
    engine::Transform* LiveRig() const;

    engine::Ref<PlayerMovemennt> runner_;
    engine::Ref<engine::Transform> body_;
    ClimbPlayer climb_;
    float pull_ = 0.0f;
    bool returning_ = false;
};
