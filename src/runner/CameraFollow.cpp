#include "runner/CameraFollow.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "runner/PlayerMovemennt.h"
#include "runner/RunnerSettings.h"

namespace {

// A critically damped spring step towards `target` (no speed limit): the standard closed-form
// approximation, which never overshoots the target.
engine::Vec3 SmoothDampStep(const engine::Vec3& current, const engine::Vec3& target,
                            engine::Vec3& velocity, float smoothTime, float dt) {
    if (dt <= 0.0f) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const engine::Vec3 change = current - target;
    const engine::Vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    engine::Vec3 out = target + (change + temp) * decay;
    if (glm::dot(target - current, out - target) > 0.0f) {
        out = target;
        velocity = (out - target) / dt;
    }
    return out;
}

// Linear quaternion blend along the shorter way, normalised.
engine::Quat LerpRotation(const engine::Quat& a, engine::Quat b, float t) {
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(glm::lerp(a, b, engine::Mathf::Clamp01(t)));
}

}  // namespace

void CameraFollow::Start() {
    if (camTransform && Target) Offset = camTransform->position() - Target->position();
}

void CameraFollow::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    engine::Transform* rig = camTransform.get();
    if (rig && Target1) {
        rig->SetPosition(SmoothDampStep(transform().position(), Target1->position() + Offset,
                                        velocity, SmoothTime, dt));
    }
    if (engine::Transform* child = camChild.get(); child && playerChild) {
        const float goal =
            engine::Mathf::Clamp(playerChild->localPosition().x, -clampedValue, clampedValue);
        engine::Vec3 local = child->localPosition();
        local.x += (goal - local.x) * engine::Mathf::Clamp01(dt * 3.0f);
        child->SetLocalPosition(local);
    }
    if (rig && Target) {
        const engine::Quat goal = engine::LookRotation(Target->forward(), {0, 1, 0});
        rig->SetLocalRotation(LerpRotation(rig->localRotation(), goal, dt * rotationSpeed));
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
    velocity = engine::Vec3(0.0f);
}
