#pragma once
// Keeps a billboard facing an object: the runner's main camera unless another one is set.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
}

class LookAtObj : public engine::Component {
  public:
    engine::Ref<engine::Transform> obj;

    void OnEnable() override;
    void Update() override;
};
