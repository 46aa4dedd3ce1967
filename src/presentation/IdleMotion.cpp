/*
 * Moves or turns a transform a little in each Update. The spinning and circling components add up
 * deltaTime, so their speed does not depend on the frame rate. RotateCards computes its angle
 * straight from game time, so all cards rock in step.
 */
#include "presentation/IdleMotion.h"

#include <cmath>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"

using engine::Mathf::Clamp;

void ConstantRotation::Update() {
    if (engine::Transform* t = target.get()) t->Rotate(axis, speed * engine::Time::deltaTime());
}

void Rotate::Start() {
    angle = transform().eulerAngles();
}

void Rotate::Update() {
    angle.y += 100.0f * engine::Time::deltaTime();
    transform().SetEulerAngles(angle);
}

void RoundRotation::Update() {
    timeCounter += 0.5f * engine::Time::deltaTime();
    if (engine::Transform* t = target.get()) {
        // Starts at (width, 0, 0) when the counter is 0 and holds Y at 0. A full lap takes 2π /
        // 0.5, about 12.6 seconds.
        t->SetPosition({width * std::cos(timeCounter), 0.0f, height * std::sin(timeCounter)});
    }
}

void RotateCards::Start() {
    // The scene values are deliberately overridden: every card rocks the same way.
    rotationRange = {-30.0f, 30.0f};
    speed = 1.2f;
    myTransform = &transform();
    initialRotation = transform().localRotation();
}

float RotateCards::AngleAt(float time, float speedValue, engine::Vec2 range) {
    float t = time * speedValue;
    // Wraps t into 0 to 2, which the next line folds into a rise and fall. For the range -30 to
    // 30, t = 0 gives -30 degrees, 0.25 gives -22.5, 0.5 gives 0, 1 gives 30 and 1.5 gives 0
    // again.
    t = t - 2.0f * std::floor(t / 2.0f);
    const float a = 1.0f - std::fabs(Clamp(t, 0.0f, 2.0f) - 1.0f);
    const float eased = a < 0.5f ? 2.0f * a * a : a * (4.0f - 2.0f * a) - 1.0f;
    return engine::Mathf::Lerp(range.x, range.y, Clamp(eased, 0.0f, 1.0f));
}

void RotateCards::Update() {
    engine::Transform* t = myTransform.get();
    if (!t) return;
    const float degrees = AngleAt(engine::Time::time(), speed, rotationRange);
    t->SetLocalRotation(initialRotation * engine::AngleAxis(degrees, {0, 1, 0}));
}
