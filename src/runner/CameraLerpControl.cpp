/*
 * Places a target transform for a progress value the caller supplies, clamped to 0 to 1. Nothing
 * here keeps time, and a call with a missing transform does nothing.
 */
#include "runner/CameraLerpControl.h"

#include "engine/scene/Transform.h"

void CameraLerpControlSimple::Update(float x) {
    engine::Transform* t = target.get();
    if (!t) return;
    const float f = engine::Mathf::Clamp01(x);
    t->SetPosition(glm::mix(pos1, pos2, f));
    t->SetRotation(engine::Slerp(angle1, angle2, f));
}

void CameraLerpControlSimpleWithTransform::Update(float x) {
    engine::Transform* t = target.get();
    const engine::Transform* a = pos1.get();
    const engine::Transform* b = pos2.get();
    if (!t || !a || !b) return;
    const float f = engine::Mathf::Clamp01(x);
    // Read both ends before writing: pos1 may be the target itself.
    const engine::Vec3 p = glm::mix(a->position(), b->position(), f);
    const engine::Quat r = engine::Lerp(a->rotation(), b->rotation(), f);
    t->SetPosition(p);
    t->SetRotation(r);
}

void CameraLerpControlSimpleWithTransform::UpdateLocalPosOnly(float x) {
    engine::Transform* t = target.get();
    const engine::Transform* a = pos1.get();
    const engine::Transform* b = pos2.get();
    if (!t || !a || !b) return;
    // Local positions are blended as plain numbers, so the result is meaningful when all three
    // transforms share a parent frame.
    t->SetLocalPosition(
        glm::mix(a->localPosition(), b->localPosition(), engine::Mathf::Clamp01(x)));
}

void CameraLerpControl::Init() {
    // Run this after setting the positions and focus point and before Update; with both distances
    // still 0, Update would put the target on the focus point.
    d1 = glm::distance(pos1, focusPoint);
    d2 = glm::distance(pos2, focusPoint);
}

void CameraLerpControl::Update(float x) {
    engine::Transform* t = target.get();
    if (!t) return;
    const float f = engine::Mathf::Clamp01(x);
    const engine::Vec3 p = glm::mix(pos1, pos2, f);
    engine::Vec3 dir = p - focusPoint;
    const float len = glm::length(dir);
    // The straight blend supplies only the direction, and a near-zero length would make the
    // division blow up. Distances of 4 and 6 give 5 at the halfway point.
    dir = len < 0.00001f ? engine::Vec3(0.0f) : dir / len;
    t->SetPosition(focusPoint + dir * (d1 + f * (d2 - d1)));
    t->SetRotation(engine::Slerp(angle1, angl2, f));
}
