#pragma once
// Components that remove their own object after a fixed time.
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"

// Destroys the object `selfdestruct_in` seconds after it starts (never when that is 0).
class SelfDestruct : public engine::Component {
  public:
    float selfdestruct_in = 4.0f;

    void Start() override;
};

// A trail left behind by a moving effect; the owner starts DestaroyCall when the trail may go.
class DestroyTrail : public engine::Component {
  public:
    bool isStartedDestroyProcess = false;

    // Waits 0.7 s, then destroys the object. Start it with StartCoroutine.
    engine::Routine DestaroyCall();
};
