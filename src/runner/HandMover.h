#pragma once
// The tutorial hand: while enabled it swings its local x between -230 and 230 (one second each
// way, forever); disabled, it stops and waits at -230.
#include "engine/scene/Component.h"

class HandMover : public engine::Component {
  public:
    static constexpr float kReach = 230.0f;
    static constexpr float kSwingSeconds = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
};
