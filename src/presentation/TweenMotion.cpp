/*
 * Starts endless tweens when a component is enabled and cancels them when it is disabled, so no
 * per-frame code is needed here. A tween is killed through the object it turns or moves:
 * AnimateObject and AnimateRollerRed animate their own object, while AnimateRoller animates a
 * child and cancels on that child. The roller's swing is the one motion not built from a looping
 * tween; each half starts the next when it completes.
 */
#include "presentation/TweenMotion.h"

#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

using engine::Ease;
using engine::LoopType;
using engine::RotateMode;
using engine::Tweens;

// ---- AnimateObject -----------------------------------------------------------------------------

void AnimateObject::OnEnable() {
    // Whole turns at an even rate: a linear ease keeps the spin steady across loop boundaries.
    const engine::Vec3 turn = z ? engine::Vec3(0, 0, 360) : engine::Vec3(0, 360, 0);
    // With the default speeds, z or y gives one turn in 10 seconds, and neither gives one turn
    // about Y in 2 seconds.
    const float period = (z || y) ? speed_Z : speed_Other;
    Tweens::LocalRotate(transform(), turn, period, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart);
}

void AnimateObject::OnDisable() {
    Tweens::Kill(gameObject());
}

// ---- AnimateRoller -----------------------------------------------------------------------------

void AnimateRoller::Awake() {
    // Only the local Z is replaced, by a value from -2 to 2. The child is off during the move and
    // ends up active even if it was inactive before.
    if (!randomPos) return;
    engine::GameObject* child = gameObjectt.get();
    if (child) child->SetActive(false);
    engine::Vec3 p = transform().localPosition();
    p.z = engine::Random::Range(-2.0f, 2.0f);
    transform().SetLocalPosition(p);
    if (child) child->SetActive(true);
}

void AnimateRoller::OnEnable() {
    Tweens::Kill(gameObject());
    engine::GameObject* child = gameObjectt.get();
    if (!child) {
        if (x || y || z) engine::Log::Warning("AnimateRoller: no animated child on " + name);
        return;
    }
    engine::Transform& t = child->transform();
    // The first flag set wins, in the order x, z, y. The slide and the roll share one delay so
    // that they start together.
    if (x) {
        const float delay = engine::Random::Range(0.0f, 3.0f);
        Tweens::LocalMoveX(t, 0.6f, 3.0f).SetDelay(delay).SetLoops(-1, LoopType::Yoyo);
        Tweens::LocalRotate(t, {0, 0, 260}, 1.0f).SetDelay(delay).SetLoops(-1);
    } else if (z) {
        SwingTo(-35.0f, engine::Random::Range(0.0f, 2.0f));
    } else if (y) {
        Tweens::LocalRotate(t, {0, 360, 0}, 1.0f, RotateMode::FastBeyond360)
            .SetRelative()
            .SetEase(Ease::Linear)
            .SetLoops(-1);
    }
}

// One half of the swing; the tween is bound to the child, so cancelling the child's animations
// also ends the chain.
void AnimateRoller::SwingTo(float zAngle, float delay) {
    engine::GameObject* child = gameObjectt.get();
    if (!child) return;
    // The callback runs a second or more later, so it holds a Ref and checks it in case the roller
    // has gone by then.
    engine::Ref<AnimateRoller> self(this);
    // Yaw stays at 90 while the Z angle changes sign on each call: -35, 35, -35 and so on, one
    // second per half with a 0.4 second rest between.
    Tweens::LocalRotate(child->transform(), {0, 90, zAngle}, 1.0f)
        .SetDelay(delay)
        .OnComplete([self, zAngle] {
            if (AnimateRoller* roller = self.get()) roller->SwingTo(-zAngle, 0.4f);
        });
}

void AnimateRoller::OnDisable() {
    if (engine::GameObject* child = gameObjectt.get()) Tweens::Kill(*child);
}

// ---- AnimateRollerRed --------------------------------------------------------------------------

void AnimateRollerRed::OnEnable() {
    // X and Z keep their current world angles, so only Y travels.
    engine::Vec3 end = transform().eulerAngles();
    end.y = 360.0f;
    Tweens::Rotate(transform(), end, 1.0f, RotateMode::FastBeyond360).SetLoops(-1, LoopType::Yoyo);
}

void AnimateRollerRed::OnDisable() {
    // Back at Y 0, the next enable has the full turn to 360 ahead of it instead of the rest of an
    // interrupted one.
    engine::Vec3 e = transform().eulerAngles();
    e.y = 0.0f;
    transform().SetEulerAngles(e);
    Tweens::Kill(gameObject());
}
