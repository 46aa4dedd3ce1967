#pragma once
// On every gate model: the number of the part it shows, worked out from the model's own
// object name when started. A disabled model destroys its object.
#include <memory>

#include "engine/scene/Component.h"

class GateBonesManager;

class GateModelManager : public engine::Component {
  public:
    int modelNumber = -1;
    // The level's table; GameManager::instance's when not set.
    std::shared_ptr<const GateBonesManager> table;

    int GetModelNumber() const { return modelNumber; }

    void Start() override;
    void OnDisable() override;
};
