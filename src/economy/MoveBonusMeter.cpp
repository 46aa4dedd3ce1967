/*
 * Slides its object back and forth along local x in an endless yoyo tween, kept in sweep_ so
 * StopSweep can kill it.
 */
#include "economy/MoveBonusMeter.h"

#include "engine/scene/GameObject.h"

void MoveBonusMeter::Start() {
    sweep_ = engine::Tweens::LocalMoveX(transform(), sweepTo, sweepSeconds)
                 .SetEase(engine::Ease::Linear)
                 .SetLoops(-1, engine::LoopType::Yoyo);
    startRot = true;
}

void MoveBonusMeter::OnDisable() {
    startRot = false;
}

void MoveBonusMeter::StopSweep() {
    sweep_.Kill(false);
    startRot = false;
}
