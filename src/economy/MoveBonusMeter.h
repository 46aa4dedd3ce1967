#pragma once
// The reward meter's pointer: it sweeps its own object's local x to `sweepTo` and back without
// end from the moment it is created; `startRot` tells the reward screen it still moves.
#include "engine/animation/Tween.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine::ui {
class Text;
}

class MoveBonusMeter : public engine::Component {
  public:
    // The amount under the pointer.
    engine::Ref<engine::ui::Text> variableRewardText;
    // Not used by the behaviour.
    float rightSideMaxAngle = 0.0f;
    float leftSideMaxAngle = 0.0f;
    bool startRot = false;
    // The far end of the sweep and the time of one way.
    float sweepTo = 360.0f;
    float sweepSeconds = 0.6f;

    void Start() override;
    void OnDisable() override;
    // Stops the sweep where the pointer is.
    void StopSweep();

  private:
    engine::Tween sweep_;
};
