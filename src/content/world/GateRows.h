#pragma once
// The gate row: two lanes across the track, each with a gate frame, pipes, plus and minus
// signs, a holder for the part model and a skill display. A row is turned 90 degrees about Y
// against its slot, so its local z runs across the track (left lane at negative z).
#include <array>
#include <memory>
#include <string>

#include "engine/base/Math.h"

namespace engine {
class BoxCollider;
class GameObject;
class Material;
class TextMesh;
class Transform;
}  // namespace engine

namespace content::world {

// Lane placement in the row's frame (the level table's leftPos, rightPos, mainYPos).
inline constexpr float kLaneLeftZ = -4.5f;
inline constexpr float kLaneRightZ = 4.5f;
inline constexpr float kGateWidth = 8.0f;
inline constexpr float kGateHeight = 9.0f;

// One lane's objects, named after the fields that will hold them.
struct GateLaneParts {
    engine::GameObject* lane = nullptr;  // "Gate_0" / "Gate_1": the gate, with its trigger
    engine::BoxCollider* trigger = nullptr;
    engine::GameObject* gate = nullptr;  // the frame panel whose material shows the sign
    std::array<engine::GameObject*, 3> gatePipes{};  // left, right, top
    engine::GameObject* children = nullptr;          // organ display ("Organ")
    engine::Transform* boneParent = nullptr;         // where the part model is cloned
    engine::GameObject* skill = nullptr;             // skill display ("Skill")
    engine::GameObject* skill_sprite = nullptr;      // the skill picture slot
    engine::TextMesh* skillName = nullptr;
    engine::TextMesh* damageOfSkill = nullptr;
    std::array<engine::GameObject*, 2> signs{};  // [0] plus, [1] minus
};

struct GateRowParts {
    engine::GameObject* row = nullptr;
    std::array<GateLaneParts, 2> lanes;  // 0 left, 1 right
};

// Frame looks of a minus and a plus gate, and the pipe colours (shared by every row).
std::shared_ptr<engine::Material> GateMinusMaterial();
std::shared_ptr<engine::Material> GatePlusMaterial();
engine::Color GateMinusPipeColor();
engine::Color GatePlusPipeColor();

// Builds a row named `name` (at the origin; the caller places it).
GateRowParts BuildGateRow(const std::string& name, engine::Transform* parent);

// Where the gate logic's components are attached to a freshly built row.
void FinishGateRow(GateRowParts& parts);

}  // namespace content::world
