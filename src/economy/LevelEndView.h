#pragma once
// The arena at the end of the track: the robot templates by enemy id, where the robot and the
// player stand, the arena camera, and the walk from the end of the path to the robot.
//
// The walk is an animator sequence chosen per play style when the view starts. Its clip events
// carry the names below; the view hears them through the animator and answers with its own
// hooks, which the runner sets (reached the robot, ready for the fight). In the jump style the
// gameplay camera flies to the arena camera instead, and the weapon fight ends the level here.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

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
    // The walk's clip events, by the names the sequences give them.
    static constexpr std::string_view kAnimationStartEvent = "OnEndPointAnimationStart";
    static constexpr std::string_view kReachedEnemyEvent = "OnPlayerReachedToEnemy";
    static constexpr std::string_view kAnimationEndEvent = "OnEndPointAnimationEnd";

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

    // Listens to the walk's clip events.
    void Awake() override;
    // Puts the play style's sequence on the animator (which waits switched off).
    void Start() override;
    // Runs customUpdateDuringAnimation while the player walks.
    void Update() override;
    void OnDestroy() override;

    // The sequence of the play in force: jump style, else the tap variant's, else the control
    // variant's; null for a variant without one.
    std::shared_ptr<const engine::AnimatorController> SequenceForPlayStyle() const;

    // The runner reached the end of the path (hold-to-run and tap styles): the player stands at
    // playerPositionParent facing the robot, and the sequence starts.
    void OnPlayerReachedToPathEndPoint(engine::GameObject& player);
    // The sequence's events.
    void OnEndPointAnimationStart();
    void OnPlayerReachedToEnemy();
    void OnEndPointAnimationEnd();

    // Jump style: the gameplay camera flies to the arena camera over 2 s, then the aiming view
    // takes over.
    void TransitionOfCamera();
    // The fight has begun: one frame later the robot of the fight is this view's enemy.
    void StartFight();
    // Weapon fight out of bullets: the robot strikes once, then the level ends.
    void StopEverything();
    void HitHuman();
    // Weapon fight over: the level-complete screen.
    void MoveToNext();

    void OnCloned(const engine::CloneMap& map) override;

    // The player attached by OnPlayerReachedToPathEndPoint.
    engine::GameObject* player() const { return player_.get(); }

  private:
    void Listen();
    void OnSequenceEvent(std::string_view event);
    void StartMoveEnemy();
    engine::Animator* PlayerAnimator() const;
    engine::Routine TakeEnemyNextFrame();

    engine::Ref<engine::GameObject> player_;
    engine::Ref<engine::Animator> listenedAnimator_;
};
