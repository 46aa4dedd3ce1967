#pragma once
// Puts an obstacle on a random side of the track when the level starts: the chosen axes of the
// parts' local positions (and of the trigger box's centre) are mirrored, or not, with equal
// chance. The draw is a layout draw (the rules stream).
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class BoxCollider;
class Transform;
}  // namespace engine

class ObstaclePositionRandomLeftRight : public engine::Component {
  public:
    engine::Vec3 axis{0.0f, 0.0f, 1.0f};  // components above 0 are mirrored
    std::vector<engine::Ref<engine::Transform>> items;
    engine::Ref<engine::BoxCollider> boxCollider;

    void Start() override;
    // Mirrors with the given side (+1 keeps, -1 mirrors); Start draws it.
    void Place(float side);
};
