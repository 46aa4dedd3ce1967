#pragma once
// Stops a falling body dead when it lands on a platform, so it does not bounce or slide off.
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class DetectCollision : public engine::Component {
  public:
    engine::Ref<engine::Rigidbody> rb;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
