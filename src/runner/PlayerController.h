#pragma once
// Sideways steering by an on-screen joystick, separate from the runner: the joystick raises the
// static notifications below; a PlayerController listens while enabled. Nothing else in the
// game uses it.
#include "engine/base/Math.h"
#include "engine/base/Signal.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
}

// What an on-screen joystick reports: a drag with its direction, a press and a release.
struct Joystick {
    static inline engine::Signal<engine::Vec2> OnDrag;
    static inline engine::Signal<> OnPress;
    static inline engine::Signal<> OnRelease;
};

class PlayerController : public engine::Component {
  public:
    bool CanMove = true;
    engine::Ref<engine::Transform> playerModel;
    float speed = 2.0f;
    float rotationSpeed = 5.0f;
    engine::Vec2 movementLimit{-1.0f, 1.0f};  // x lower, y upper bound of local x
    engine::Vec2 direction() const { return direction_; }

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

  private:
    engine::Vec2 direction_{0.0f};
    engine::SubscriptionId drag_ = 0;
    engine::SubscriptionId press_ = 0;
    engine::SubscriptionId release_ = 0;
};
