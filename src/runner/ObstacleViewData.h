#pragma once
// An obstacle's impact view: what the obstacle does when the runner hits it (the wall's own
// bricks are handled by WallManager). The level layout also tells obstacle slots from gate
// slots by the presence of this component.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Collider;
class GameObject;
}  // namespace engine

// What an obstacle shows on impact; implemented by view components on the obstacle's object.
class IObstacleAnimationView {
  public:
    virtual ~IObstacleAnimationView() = default;
    // `player`: the runner's collider object that hit the obstacle.
    virtual void OnCollider(engine::GameObject& player) = 0;
};

class ObstacleViewData : public engine::Component {
  public:
    bool runtimeRotationDisable = true;  // kept for the layout; nothing reads it
    bool disableColliderOnCollide = true;
    engine::Ref<engine::Collider> triggerCollider;

    // Switches the trigger off (when asked to), then plays the view on the same object.
    void DoImpact(engine::GameObject& player);
};
