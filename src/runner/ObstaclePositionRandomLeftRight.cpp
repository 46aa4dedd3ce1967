/*
 * Draws a sign once at start and multiplies the chosen coordinates by it, for the parts and their
 * box alike.
 */
#include "runner/ObstaclePositionRandomLeftRight.h"

#include "engine/base/Random.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Transform.h"

void ObstaclePositionRandomLeftRight::Start() {
    Place(engine::Random::Rules().Range(0, 2) == 0 ? 1.0f : -1.0f);
}

void ObstaclePositionRandomLeftRight::Place(float side) {
    for (int a = 0; a < 3; ++a) {
        if (axis[a] <= 0.0f) continue;
        for (const auto& item : items) {
            if (engine::Transform* t = item.get()) {
                engine::Vec3 p = t->localPosition();
                p[a] *= side;
                t->SetLocalPosition(p);
            }
        }
        // The box must move with the parts: with the default axis and side -1, a centre z of 2
        // becomes -2.
        if (engine::BoxCollider* box = boxCollider.get()) {
            engine::Vec3 c = box->center();
            c[a] *= side;
            box->SetCenter(c);
        }
    }
}
