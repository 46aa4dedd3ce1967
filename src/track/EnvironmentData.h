#pragma once
// The root component of an environment template: the track's slots, rows, hazards and points,
// filled for a level by Init. The level controller clones one per level
// (GameManager::SetEnvironmentData).
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class BoxView;
class GoldBonesGroupIdentifier;
class LevelEndView;
class ObstaclesData;

// A template's registered name (engine::Templates).
using TemplateRef = std::string;

class EnvironmentData final : public engine::Component {
  public:
    engine::Ref<engine::GameObject> pathPointsParent;           // the child carrying MyPath
    engine::Ref<engine::GameObject> environment;                // decoration root
    std::vector<engine::Ref<engine::GameObject>> gatesPosTemp;  // row slots, track order
    std::vector<engine::Ref<engine::GameObject>> gates;         // gate rows
    std::vector<engine::Ref<engine::GameObject>> obstacles;     // obstacle rows
    std::vector<engine::Ref<engine::GameObject>> smallRobotGenerationPoints;
    std::vector<engine::Ref<GoldBonesGroupIdentifier>> goldBonesGenerationPoints;
    std::vector<engine::Ref<GoldBonesGroupIdentifier>> bulletsGenerationPoints;
    std::vector<engine::Ref<engine::GameObject>> disableSwipePoints;
    engine::Ref<engine::GameObject> lastPlatform;
    engine::Vec3 scaleOfGoldBone{1.0f};
    engine::Ref<engine::GameObject> lastGate;  // the final row (control variant)
    engine::Ref<engine::GameObject> lastPos;   // the slot it is moved to
    TemplateRef levelEndViewTemplate;
    TemplateRef levelEndViewInstance_JumpVariant;
    engine::Ref<LevelEndView> levelEndViewInstance;
    engine::Ref<engine::Transform> obstaclesParent;
    std::shared_ptr<const ObstaclesData> obstaclesData;
    bool changeScale = false;
    float scale = 1.0f;
    std::vector<engine::Ref<BoxView>> cameraZoomControlPoints;

    // What Init placed, for the level record: the robot id standing at each robot point, in
    // point order.
    std::vector<int> smallRobotIds;

    // Property GetLastObstacleIndex: the saved rotation index ("GetLastObstacleIndex", 0).
    static int GetLastObstacleIndex();
    static void SetLastObstacleIndex(int value);

    // Fills the obstacles, clones the arena, trims the gate rows to the free slots, places the
    // beaten robots (control variant) and, in jump play, the bullets and zoom zones.
    void Init(int obstacleCount);

    // Places GameManager::goldBone under every point of every golden-bone group. Not part of
    // Init: the level build calls it when a golden-bone template is set.
    void SetGoldBones();

    // The environment index a level is played in: the first robot always gets environment 0
    // (the water level); later robots a random other one on odd levels (rules stream) and 0 on
    // even ones. With fewer than two environments listed, 0 (an error is logged).
    static int ChooseEnvironment(int enemyId, int level, int environmentCount);

    // The first object under `root` (itself included, inactive ones too) carrying MyPath.
    static engine::GameObject* FindPathPointsParent(engine::GameObject& root);

    void OnCloned(const engine::CloneMap& map) override;

  private:
    void FillArrayForObstacles(int obstacleCount);
    void SetBullets();

    int enemyCounter = 0;
};
