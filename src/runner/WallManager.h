#pragma once
// A wall or obstacle on the track: the runner hitting it loses its most recently gained body
// part, and the hazard breaks: a wall's bricks (its direct children) fly apart under an
// explosion push, other obstacles play their impact view. It fires once.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider;
}
class ObstacleViewData;

class WallManager final : public engine::Component {
  public:
    static constexpr const char* kNothingToLose =
        "Enabled object is not greater than zero!! -- Upgraded till this organ";

    bool isCollided = false;
    // The impact view of a non-wall obstacle: this object's, else its parent's, when unset.
    engine::Ref<ObstacleViewData> obstacleViewData;
    float radius = 5.0f;  // explosion of the bricks
    float power = 20.0f;
    bool isAutoDestroy = true;  // remove this component after the hit

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
};
