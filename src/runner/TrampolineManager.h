#pragma once
// A take-off trampoline: the runner touching its trigger is thrown along a jump arc onto the
// target trampoline further down the track, and its path distance moves on by the span jumped.
//
// The jump tween is given a height of -10; the arc is mirrored about the straight line from
// take-off to landing as it plays, so on screen the runner rises 10 units and comes down on
// the target.
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

class TrampolineManager final : public engine::Component {
  public:
    static constexpr float kJumpPower = -10.0f;
    static constexpr float kJumpSeconds = 1.0f;
    // When the gate opens again and the distance is added, independent of the arc.
    static constexpr float kGateSeconds = 0.95f;

    engine::Ref<engine::GameObject> targetTrampoline;  // the landing trampoline
    engine::Vec3 startPos{0.0f};                       // runner root at take-off

    void OnTriggerEnter(engine::Collider& other) override;
};
