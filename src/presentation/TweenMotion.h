#pragma once
// Idle motion run by looping tweens while the component is enabled; disabling it cancels them.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

// Spins the object: about its local forward axis (one turn per speed_Z seconds) when `z`,
// else about its up axis (one turn per speed_Z seconds when `y`, per speed_Other otherwise).
class AnimateObject : public engine::Component {
  public:
    bool z = false;
    bool y = false;
    float speed_Z = 10.0f;
    float speed_Other = 2.0f;

    void OnEnable() override;
    void OnDisable() override;
};

// A roller obstacle: its child `gameObjectt` slides and rolls along X, swings about Z, or spins
// about Y, each with a random start so rows of rollers do not move in step.
class AnimateRoller : public engine::Component {
  public:
    bool x = false;
    bool y = false;
    bool z = false;
    engine::Ref<engine::GameObject> gameObjectt;
    bool randomPos = false;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void SwingTo(float zAngle, float delay);
};

// Turns the object's Y to 360 and back for ever; disabling it squares it up again.
class AnimateRollerRed : public engine::Component {
  public:
    void OnEnable() override;
    void OnDisable() override;
};
