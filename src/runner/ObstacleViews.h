#pragma once
// The impact views of obstacles: switch the standing model off and the broken one on, and
// either blow the parts apart with physics, play a sound, or (the spider) keep patrolling.
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "runner/ObstacleViewData.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Each item gets a body and a box collider (drag 0, angular drag 0.01, mass 2) and an
// explosion push from 1 unit behind `from`, with the wall sound once per item.
void BlowApart(const std::vector<engine::Ref<engine::Transform>>& items, const engine::Vec3& from,
               float power, float radius);

class GeneralBlockObstacleEnableDisableView : public engine::Component,
                                              public IObstacleAnimationView {
  public:
    std::vector<engine::Ref<engine::Transform>> items;
    float power = 6000.0f;
    float radius = 100.0f;
    std::vector<engine::Ref<engine::GameObject>> disableObjectOnCollider;
    std::vector<engine::Ref<engine::GameObject>> enableObjectOnCollider;

    void OnCollider(engine::GameObject& player) override;
};

class GeneralWithoutPhysicsBlockObstacleEnableDisableView : public engine::Component,
                                                            public IObstacleAnimationView {
  public:
    std::vector<engine::Ref<engine::GameObject>> disableObjectOnCollider;
    std::vector<engine::Ref<engine::GameObject>> enableObjectOnCollider;
    std::shared_ptr<engine::AudioClip> audioClip;

    void OnCollider(engine::GameObject& player) override;
};

// A spider that walks back and forth across the track; hit, it shows its squashed model and
// keeps walking.
class SpiderObstacleView : public engine::Component, public IObstacleAnimationView {
  public:
    bool isObstaclesLikeEnemy = false;  // turned to face along its walk (90 / 270 degrees)
    std::vector<engine::Ref<engine::GameObject>> disableObjectOnCollider;
    std::vector<engine::Ref<engine::GameObject>> enableObjectOnCollider;
    std::shared_ptr<engine::AudioClip> audioClip;
    engine::Vec3 fromPos{0.0f};  // local positions of `target`
    engine::Vec3 toPos{0.0f};
    float time = 1.0f;   // seconds per crossing
    float delay = 1.0f;  // seconds of rest at each end
    engine::Ref<engine::Transform> target;

    void Start() override;
    void OnCollider(engine::GameObject& player) override;

  private:
    engine::Routine Patrol();
    engine::Routine Walk(engine::Vec3 from, engine::Vec3 to);
};
