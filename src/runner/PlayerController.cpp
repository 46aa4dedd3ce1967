/*
 * Turns joystick drags into sideways movement of this object's local x and a yaw of the model.
 * While enabled, the subscriptions keep direction_ at the last reported drag, and each FixedUpdate
 * applies it, then holds x inside movementLimit. A release or a reached limit sets direction_ back
 * to zero.
 */
#include "runner/PlayerController.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/scene/Transform.h"

void PlayerController::OnEnable() {
    drag_ = Joystick::OnDrag.Subscribe([this](engine::Vec2 d) { direction_ = d; });
    press_ = Joystick::OnPress.Subscribe([] {});
    release_ = Joystick::OnRelease.Subscribe([this] { direction_ = engine::Vec2(0.0f); });
}

void PlayerController::OnDisable() {
    Joystick::OnDrag.Unsubscribe(drag_);
    Joystick::OnPress.Unsubscribe(press_);
    Joystick::OnRelease.Unsubscribe(release_);
    drag_ = press_ = release_ = 0;
}

void PlayerController::FixedUpdate() {
    const float dt = engine::Time::fixedDeltaTime();
    engine::Transform& t = transform();
    engine::Vec3 p = t.localPosition();
    if (CanMove) {
        p.x += direction_.x * speed * dt;
        t.SetLocalPosition(p);
        if (engine::Transform* model = playerModel.get()) {
            const float yaw = std::atan2(direction_.x, direction_.y) * 90.0f / engine::Mathf::PI;
            const engine::Quat goal = engine::EulerToQuat({0.0f, yaw, 0.0f});
            model->SetLocalRotation(engine::Lerp(model->localRotation(), goal, dt * rotationSpeed));
        }
    }
    // The limit is tested even when CanMove is off; reaching it drops the stored drag, so movement
    // resumes on the next OnDrag.
    if (p.x >= movementLimit.y) {
        p.x = movementLimit.y;
        direction_ = engine::Vec2(0.0f);
    } else if (p.x <= movementLimit.x) {
        p.x = movementLimit.x;
        direction_ = engine::Vec2(0.0f);
    } else {
        return;
    }
    t.SetLocalPosition(p);
}
