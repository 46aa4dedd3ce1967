/*
 * Parking x at -kReach on disable gives the next endless yoyo tween its full 460-unit swing.
 */
#include "runner/HandMover.h"

#include "engine/animation/Tween.h"
#include "engine/scene/Transform.h"

void HandMover::OnEnable() {
    engine::Tweens::LocalMoveX(transform(), kReach, kSwingSeconds)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void HandMover::OnDisable() {
    engine::Tweens::Kill(transform());
    engine::Vec3 p = transform().localPosition();
    p.x = -kReach;
    transform().SetLocalPosition(p);
}
