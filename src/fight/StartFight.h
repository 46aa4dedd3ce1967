#pragma once
// The fight start hook on an object of the end-of-track arena: when its object is switched
// off, the level-end view of the current environment takes the robot of the fight.
#include "engine/scene/Component.h"

class StartFight final : public engine::Component {
  public:
    void OnDisable() override;
};
