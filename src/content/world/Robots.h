#pragma once
// The seven robots: jointed, each told apart by shape and colour, made of parts that break
// off in order (with a loose twin for each), and their small versions that stand on the track.
#include <string>
#include <vector>

#include "core/EnumManager.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class AnimatorController;
class BoxCollider;
class GameObject;
class Transform;
}  // namespace engine

namespace content::world {

// Animator states every robot has. Attack states are listed in EnemyPartsHandler.
inline constexpr const char* kRobotIdle = "Idle";
inline constexpr const char* kRobotFightIdle = "FightIdle";
inline constexpr const char* kRobotFight = "Fight";    // a swing at the player
inline constexpr const char* kRobotGetHit = "GetHit";  // recoil from a hit
inline constexpr const char* kRobotFallBack = "TR_IP_fallbackwards";

// The joints the poses move.
class RobotRig final : public engine::Component {
  public:
    engine::Ref<engine::Transform> body, hips, torso, head, shoulderL, shoulderR, elbowL, elbowR,
        legL, legR, kneeL, kneeR;
    float hipsY = 0.0f;
    void OnCloned(const engine::CloneMap& map) override;
};

struct MidPathRobotParts {
    engine::GameObject* root = nullptr;  // the trigger object
    engine::BoxCollider* trigger = nullptr;
    engine::GameObject* parentObj = nullptr;  // the robot model, with its animator
    engine::GameObject* target = nullptr;     // the spot the runner is pulled to
};

// Builds a robot of a kind; `height` in world units; `breakable` adds the loose twins.
engine::GameObject& BuildRobot(EnumManager::EnemyTypes kind, float height, bool breakable,
                               engine::Transform* parent = nullptr);
MidPathRobotParts BuildMidPathRobot(EnumManager::EnemyTypes kind,
                                    engine::Transform* parent = nullptr);
// The robots' shared state machine.
std::shared_ptr<const engine::AnimatorController> RobotController();

void RegisterRobotTemplates();

// Where the mid-track encounter's component is attached to a freshly built small robot.
void FinishMidPathRobot(MidPathRobotParts& parts);

}  // namespace content::world
