#pragma once
// The arena at the end of the track: the robot templates by enemy id, where the robot and the
// player stand, and the arena camera. The walk-to-the-robot sequence comes with the fight.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class AnimatorController;
class Animator;
class Camera;
class GameObject;
class Transform;
}  // namespace engine

class EnvironmentData;

// A template's registered name (engine::Templates).
using TemplateRef = std::string;

class LevelEndView final : public engine::Component {
  public:
    engine::Ref<EnvironmentData> refTransform;
    std::vector<TemplateRef> enemies;  // robot templates by enemy id
    engine::Ref<engine::Transform> playerPositionParent;
    engine::Ref<engine::Transform> trackEndPos;
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Animator> endViewAnimator;
    engine::Ref<engine::GameObject> gameObjectsGetOnDuringAnimation;
    engine::Ref<engine::Transform> envEnemyParent;
    std::shared_ptr<const engine::AnimatorController> swipe_endViewAnimator;
    std::shared_ptr<const engine::AnimatorController> click_endViewAnimator;
    std::shared_ptr<const engine::AnimatorController> jump_endViewAnimator;
    engine::Ref<engine::Transform> gunParent;
    engine::Ref<engine::GameObject> enemy;
    bool isWalkingRunning = false;
    float smooth = 2.0f;
    std::function<void()> onEndPointAnimationStart;
    std::function<void()> onPlayerReachedToEnemy;
    std::function<void()> onEndPointAnimationEnd;
    std::function<void()> customUpdateDuringAnimation;

    // The robot template for an enemy id; throws std::out_of_range outside `enemies`.
    const TemplateRef& GetEnemy(int index) const;

    void OnCloned(const engine::CloneMap& map) override;
};
