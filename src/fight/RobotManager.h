#pragma once
// The robot waiting at the end of the track. Its health spans several levels and lives in the
// preference store; this class loads the current robot into the scene and its bars, writes the
// saved defaults, and saves the health when a level completes. The fight issue adds the hits,
// the turn loop and the finish.
#include <memory>
#include <string>
#include <vector>

#include "core/EnemyData.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/scene/SceneSingleton.h"
#include "fight/UnlockGestureData.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Animator;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace engine

class RobotManager : public engine::Component {
  public:
    static inline RobotManager* instance = nullptr;

    // The robot table, the component's own copy (set before the object wakes).
    EnemyData enemyData;
    std::shared_ptr<const UnlockGestureData> unlockGestureData;
    int enemyId = 0;
    // The cloned robot of this level (set by the environment build).
    engine::Ref<engine::GameObject> enemy;
    engine::Ref<engine::Animator> enemyAnimator;

    engine::Ref<engine::ui::Slider> enemyHealthBar;  // 0 .. the robot's maximum health
    engine::Ref<engine::ui::Text> enemyPerc;
    engine::Ref<engine::ui::Slider> playerHealthBar;
    engine::Ref<engine::ui::Text> humanPerc;
    engine::Ref<engine::ui::Text> enemyName;
    // The fight's two health bars, hidden when the level completes.
    engine::Ref<engine::GameObject> healthBars;
    // The level-complete screen's robot panel.
    engine::Ref<engine::ui::Slider> sliderOfEnemyForCompletePanel;
    engine::Ref<engine::ui::Text> percentageValue;
    engine::Ref<engine::ui::Text> perValue;
    engine::Ref<engine::GameObject> fillOfSlider;

    // Confetti bursts of the level's end (shown and played when a robot is beaten, and when the
    // golden human is complete).
    std::vector<engine::Ref<engine::ParticleSystem>> finalConfitie;
    // Animator state names of the hit reactions.
    std::string RobotGetHit = "RobotGetHit";
    std::string HumanGetHit = "HumanGetHit";
    bool playerTurn = true;

    // Becomes the instance and writes the saved defaults that are missing: remaining health (the
    // bar's scene maximum), broken part -1, current robot 0, round 0.
    void Awake() override;
    // Saves the first robot's full health when none is saved and moves 0 and 6 as unlocked,
    // then, 0.05 s later, loads the current robot.
    void Start() override;
    void OnDestroy() override;

    // Loads the current robot into the bars and shows it.
    void SetEnemyData();
    // Tap variant: the player's bar from the saved health.
    void SetHealthBar();
    // Fills the level-complete screen's robot panel and saves the remaining health.
    void SaveRobotHealthBar();
    // Saves the move of the current level as unlocked (the first table entry of that level).
    // Defined with the move table (fight/UnlockGestureData.cpp).
    void UnlockGestureAnimation();

  private:
    engine::Routine StartSequence();
    float FullHealthOfFirstRobot() const;
    engine::SceneSingleton<RobotManager> singleton_{instance, "RobotManager"};
};
