#pragma once
// Moves the camera rig after the runner: a critically damped follow of the runner root's
// position plus the offset it had when started, a child that slides sideways after the body
// (clamped), and a turn towards the facing of `Target`. Runs after all other per-frame work.
//
// Hierarchy: CameraRig (this, camTransform) > CamChild (camChild) > Main Camera.
// Targets: on a curved track the offset must turn with the runner, so both targets are best an
// anchor child of the runner root placed where the rig should sit (FollowRunner makes one);
// the offset taken at start is then zero and the rig faces the way the runner runs.
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
}
struct RunnerSettings;
class PlayerMovemennt;

class CameraFollow : public engine::Component {
  public:
    engine::Ref<engine::Transform> Target1;       // followed for position (the runner root)
    engine::Ref<engine::Transform> Target;        // reference for the offset and the facing
    engine::Ref<engine::Transform> camTransform;  // the rig that is moved and turned
    engine::Vec3 Offset{0.0f};                    // rig minus Target, taken when started
    float SmoothTime = 0.3f;                      // seconds
    engine::Vec3 velocity{0.0f};                  // state of the smoothing
    engine::Ref<engine::Transform> camChild;      // slides sideways
    engine::Ref<engine::Transform> playerChild;   // the runner's body
    float clampedValue = 3.0f;                    // limit of the sideways slide
    float rotationSpeed = 1.0f;                   // turn rate of the rig

    void Start() override;
    void LateUpdate() override;
    void Apply(const RunnerSettings& settings);
    // Wires this rig to a runner: both targets become the runner root's child "CameraTarget"
    // at `offset` (in the root's frame; made when missing), camTransform this object when
    // unset, camChild its first child when unset, playerChild the runner's body, the runner's
    // cf this component. The rig is placed on the anchor at once.
    void FollowRunner(PlayerMovemennt& runner, const engine::Vec3& offset);
};
