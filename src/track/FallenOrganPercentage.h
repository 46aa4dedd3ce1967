#pragma once
// On the reward meter's fall targets: the share of the parts that fall there.
#include "engine/scene/Component.h"

class FallenOrganPercentage : public engine::Component {
  public:
    float percentageOfOrganFall = 0.0f;
};
