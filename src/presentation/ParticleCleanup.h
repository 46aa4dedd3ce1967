#pragma once
// Components that end particle effects: remove the object once its system has died, or let a
// looping system finish its current cycle.
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

// Destroys the object once its particle system has stopped or died, checked every 0.1 s.
class ParticleAutoDestroy : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> particles;

    void OnEnable() override;

  private:
    engine::Routine CheckIfAlive();
    engine::RoutineId check_;
};

// Destroys the object 0.5 s after its particle system is first seen not playing. The request
// is repeated every frame while it is not playing; a repeat never moves an earlier one later.
class DestroyParticle : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> ps;

    void Awake() override;
    void Update() override;
};

// Switches its system's looping off when started, so the running cycle is the last one.
class ContinueParticle : public engine::Component {
  public:
    engine::Ref<engine::ParticleSystem> ps;

    void Start() override;
};
