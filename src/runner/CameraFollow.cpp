/*
 * Follows the runner in three independent steps each late frame: rig position, sideways slide of
 * the child, rig rotation. A step whose transforms are unset is skipped. FollowRunner does the
 * wiring and Start then measures the offset, so call FollowRunner before Start: the rig already
 * sits on the anchor and the offset comes out as zero.
 */
#include "runner/CameraFollow.h"

#include <cmath>
#include <limits>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "runner/PlayerMovemennt.h"
#include "runner/RunnerSettings.h"

void CameraFollow::Start() {
    if (camTransform && Target) Offset = camTransform->position() - Target->position();
}

void CameraFollow::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* rig = camTransform.get();
    if (rig && Target1) {
        rig->SetPosition(engine::SmoothDamp(transform().position(), Target1->position() + Offset,
                                            velocity, SmoothTime,
                                            std::numeric_limits<float>::infinity(), dt));
    }
    if (engine::Transform* child = camChild.get(); child && playerChild) {
        // With a limit of 3, a body at x 4.5 gives a goal of 3. A 0.02 second frame covers 6% of
        // the gap, and the clamp on the factor stops a long frame from overshooting.
        const float goal =
            engine::Mathf::Clamp(playerChild->localPosition().x, -clampedValue, clampedValue);
        engine::Vec3 local = child->localPosition();
        local.x += (goal - local.x) * engine::Mathf::Clamp01(dt * 3.0f);
        child->SetLocalPosition(local);
    }
    if (rig && Target) {
        const engine::Quat goal = engine::LookRotation(Target->forward(), {0, 1, 0});
        rig->SetLocalRotation(engine::Lerp(rig->localRotation(), goal, dt * rotationSpeed));
    }
}

void CameraFollow::Apply(const RunnerSettings& s) {
    SmoothTime = s.SmoothTime;
    clampedValue = s.clampedValue;
    rotationSpeed = s.rotationSpeed;
}

void CameraFollow::FollowRunner(PlayerMovemennt& runner, const engine::Vec3& offset) {
    engine::Transform& root = runner.movablePlayer ? *runner.movablePlayer : runner.transform();
    engine::Transform* anchor = root.Find("CameraTarget");
    // An existing anchor is reused, so repeated calls do not pile up children.
    if (!anchor) anchor = &engine::GameObject::Create("CameraTarget", &root).transform();
    anchor->SetLocalPosition(offset);
    anchor->SetLocalRotation({1, 0, 0, 0});
    Target1 = anchor;
    Target = anchor;
    if (!camTransform) camTransform = &transform();
    if (!camChild && transform().childCount() > 0) camChild = transform().GetChild(0);
    if (!playerChild) playerChild = runner.playerMesh;
    runner.cf = this;
    // Start where the follow would settle, so the first frames do not swoop in.
    camTransform->SetPosition(anchor->position());
    camTransform->SetRotation(anchor->rotation());
    // Speed left from an earlier follow would otherwise push the rig off the anchor.
    velocity = engine::Vec3(0.0f);
}
