#pragma once
// A golden bone on the track: it bobs and sways in place and is picked up once by the runner's
// body (a collider tagged "Player"; the runner's extra collider does not count). A pick-up sends
// one icon to the golden-bone counter, pulses the haptics when "Haptic" is 1, plays its sound,
// counts the bone on the level controller and removes the bone.
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {
class Collider;
}

class GoldBonesManager : public engine::Component {
  public:
    float degreesPerSecond = 15.0f;
    float amplitude = 0.5f;
    float frequency = 1.0f;

    void Start() override;
    // Sways about the vertical axis between about -30 and +30 degrees of yaw (225 degrees per
    // second with the defaults) and bobs amplitude units over its start on the fixed-step clock.
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    bool collided() const { return isCollided; }

  private:
    bool isCollided = false;
    engine::Vec3 posOffset{0.0f};
    engine::Vec3 tempPos{0.0f};
    bool shouldAdd = true;
};
