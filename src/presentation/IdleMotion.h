#pragma once
// Idle motion driven from Update: spinning, circling and card rocking. These hold no game state;
// they only move the transforms they are given.
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

// Turns `target` about `axis` (in its own space) at `speed` degrees per second.
class ConstantRotation : public engine::Component {
  public:
    engine::Vec3 axis{0, 1, 0};
    float speed = 1.0f;
    engine::Ref<engine::Transform> target;

    void Update() override;
};

// Spins the object about Y at 100 degrees per second, keeping the X and Z it started with.
class Rotate : public engine::Component {
  public:
    engine::Vec3 angle{0, 0, 0};

    void Start() override;
    void Update() override;
};

// Moves `target` round an ellipse in the world XZ plane, half a radian per second.
class RoundRotation : public engine::Component {
  public:
    engine::Ref<engine::Transform> target;
    float timeCounter = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    void Update() override;
};

// Rocks the object about its local Y between the ends of `rotationRange` on an eased triangle
// wave of period 2 / speed seconds.
class RotateCards : public engine::Component {
  public:
    engine::Ref<engine::Transform> myTransform;
    engine::Quat initialRotation{1, 0, 0, 0};
    engine::Vec2 rotationRange{0, 0};
    float speed = 1.0f;

    void Start() override;
    void Update() override;

    // The rocking angle at game time `time` for the given range and speed.
    static float AngleAt(float time, float speed, engine::Vec2 range);
};
