#pragma once
// Names of the world's templates (resource names) and the entry point that registers them.
#include <array>
#include <string>
#include <string_view>

#include "core/EnumManager.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content::world {

// The level's path holder (a PathCreator with a straight path of its own).
inline constexpr const char* kPathTemplate = "Path";
// The arena at the end of the track, normal and jump play.
inline constexpr const char* kLevelEndView = "LevelEndView";
inline constexpr const char* kLevelEndViewJump = "LevelEndView_Jump";
// The straight test track of the runner lab (--test-track RunnerLab).
inline constexpr const char* kRunnerLab = "RunnerLab";
// The level environments, in the level table's order: index 0 is the water level.
inline constexpr std::array<std::string_view, 3> kEnvironmentNames = {
    "Environment_Lagoon", "Environment_Forest", "Environment_Canyon"};

// "Robot_Big_Horn" (arena) and "MidPathRobot_Big_Horn" (beside the track).
std::string RobotTemplateName(EnumManager::EnemyTypes kind);
std::string MidPathRobotTemplateName(EnumManager::EnemyTypes kind);

// Every world template: path, environments, test tracks, obstacles, robots, arenas.
void RegisterWorldTemplates();

// The water of the first environment (the scene's env_1_Water), built hidden.
engine::GameObject& BuildWater(engine::Transform* parent);

}  // namespace content::world
