#pragma once
// The obstacle templates (one per obstacle kind, and a spider) and the trampoline pair. Each
// obstacle stands in its slot's frame (+Z down the track, +X right) over the right lane and
// the centre line; its parts can be mirrored to the left side.
#include <string>
#include <vector>

#include "core/EnumManager.h"
#include "engine/base/Math.h"

namespace engine {
class BoxCollider;
class GameObject;
class Transform;
}  // namespace engine

namespace content::world {

struct ObstacleParts {
    EnumManager::Obstacles kind = EnumManager::Obstacles::None;
    bool spider = false;
    engine::GameObject* root = nullptr;  // tagged "Wall" for the brick wall
    engine::BoxCollider* trigger = nullptr;
    // Parts that fly apart on impact (a wall's bricks are its direct children).
    std::vector<engine::Transform*> items;
    // The root's children placed off the centre line: mirrored to pick a side.
    std::vector<engine::Transform*> mirrorItems;
    // The obstacle as it stands, and what shows once it is hit (starts hidden).
    std::vector<engine::GameObject*> disableObjectOnCollider;
    std::vector<engine::GameObject*> enableObjectOnCollider;
    // Spider patrol: the moving body and its local end points.
    engine::Transform* patrolTarget = nullptr;
    engine::Vec3 fromPos{0.0f};
    engine::Vec3 toPos{0.0f};
};

struct TrampolineParts {
    engine::GameObject* takeOff = nullptr;  // carries the trigger
    engine::BoxCollider* trigger = nullptr;
    engine::GameObject* target = nullptr;  // the landing pad
};

std::string ObstacleTemplateName(EnumManager::Obstacles kind);
inline constexpr const char* kSpiderTemplate = "Obstacle_Spider";

void RegisterObstacleTemplates();

// Builds an obstacle of a kind (or the spider) under `parent` at the origin.
ObstacleParts BuildObstacle(EnumManager::Obstacles kind, engine::Transform* parent);
ObstacleParts BuildSpider(engine::Transform* parent);

// A take-off pad across the track and its landing pad, placed in world space.
TrampolineParts BuildTrampolinePair(engine::Transform& parent, const engine::Vec3& takeOff,
                                    const engine::Quat& takeOffRotation,
                                    const engine::Vec3& landing,
                                    const engine::Quat& landingRotation);

// Where the hazard logic's components are attached to freshly built hazards.
void FinishObstacle(ObstacleParts& parts);
void FinishTrampoline(TrampolineParts& parts);

}  // namespace content::world
