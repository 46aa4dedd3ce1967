/*
 * Hides a loose robot part after its first frame and later pushes its bodies. EnableObjectForFall
 * only applies the impulse; it does not activate the object, so that is left to its caller.
 */
#include "track/Robot_TemporaryBones.h"

#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

void Robot_TemporaryBones::Start() {
    StartCoroutine(HideNextFrame());
}

engine::Routine Robot_TemporaryBones::HideNextFrame() {
    co_await engine::NextFrame{};
    gameObject().SetActive(false);
}

void Robot_TemporaryBones::EnableObjectForFall() {
    const engine::Vec3 push = transform().forward() + engine::Vec3(0, -1, 0);
    if (engine::Rigidbody* body = rb.get()) {
        body->AddForce(push, engine::ForceMode::Impulse);
        return;
    }
    for (const auto& r : rb_FirstRobot)
        if (engine::Rigidbody* body = r.get()) body->AddForce(push, engine::ForceMode::Impulse);
}

// Points the references at the clone's own bodies; otherwise its push would move the original's.
void Robot_TemporaryBones::OnCloned(const engine::CloneMap& map) {
    rb = map.Map(rb);
    for (auto& r : rb_FirstRobot) r = map.Map(r);
}
