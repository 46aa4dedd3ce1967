#pragma once
// Marks an object with the pose it stands for; carries no behaviour.
#include "engine/scene/Component.h"

class PoseIdentifier : public engine::Component {
  public:
    int poseId = 0;
};
