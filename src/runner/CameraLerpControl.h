#pragma once
// Small interpolators for scripted camera moves: the mid-track robot close-up and its return.
#include "engine/base/Math.h"
#include "engine/scene/Object.h"

namespace engine {
class Transform;
}

// Position and rotation between two fixed placements.
class CameraLerpControlSimple {
  public:
    engine::Ref<engine::Transform> target;
    engine::Vec3 pos1{0.0f};
    engine::Vec3 pos2{0.0f};
    engine::Quat angle1{1, 0, 0, 0};
    engine::Quat angle2{1, 0, 0, 0};

    // x clamped to [0, 1]: linear position, spherical rotation.
    void Update(float x);
};

// Between two live transforms. With pos1 being the target itself, every call moves the target
// the fraction x of its remaining way, so a run of calls eases out.
class CameraLerpControlSimpleWithTransform {
  public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> pos1;
    engine::Ref<engine::Transform> pos2;

    // x clamped to [0, 1]: linear position, linear (normalised) quaternion blend.
    void Update(float x);
    void UpdateLocalPosOnly(float x);
};

// Swings around a focus point while the distance to it changes linearly.
class CameraLerpControl {
  public:
    engine::Ref<engine::Transform> target;
    engine::Vec3 focusPoint{0.0f};
    engine::Vec3 pos1{0.0f};
    engine::Vec3 pos2{0.0f};
    engine::Quat angle1{1, 0, 0, 0};
    engine::Quat angl2{1, 0, 0, 0};
    float d1 = 0.0f;
    float d2 = 0.0f;

    void Init();
    void Update(float x);
};
