#pragma once
// On each part of the unlock preview figure: which part it is.
#include "engine/scene/Component.h"

class UnlockedBones : public engine::Component {
  public:
    int boneNumber = 0;
};
