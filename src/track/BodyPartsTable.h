#pragma once
// The body-part table (data/body_parts.json): the figure's joints and, for each of the 81
// parts, its name, group, joint, primitive shapes, colour, flags, the meshes of other parts it
// covers and its placement inside a gate. The runner figure, the loose twins, the gate models
// and the unlock preview are all built from this one table.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"

enum class BodyPrimitive { Box, Sphere, Capsule, Cylinder };

struct BodyShape {
    std::string name;  // unique within its part
    BodyPrimitive primitive = BodyPrimitive::Box;
    std::string joint;            // the joint it hangs from (the part's joint when not given)
    engine::Vec3 position{0.0f};  // in the joint's frame
    engine::Vec3 size{1.0f};      // full extents along the shape's own axes
    engine::Vec3 rotation{0.0f};  // Euler degrees
    engine::Color color;          // the part's colour unless the entry gives its own
};

// A mesh of another part, by part number and shape name.
struct BodyShapeRef {
    int part = 0;
    std::string shape;
};

struct BodyPartDef {
    int number = 0;
    std::string name;   // the GateBones name, e.g. "FEMUR_BONE_RIGHT_01"
    std::string group;  // "bone", "organ", "muscle", "skin", "hair", "clothing", "armour"
    std::string joint;  // the joint the part's object hangs from
    engine::Color color;
    std::vector<BodyShape> shapes;
    bool isSkin = false;
    bool isShorts = false;
    std::vector<BodyShapeRef> covers;  // hidden while this part is shown
    engine::Vec3 gateScale{1.0f};
    engine::Vec3 gatePosition{0.0f};
    engine::Vec3 gateRotation{0.0f};  // Euler degrees

    const BodyShape* FindShape(std::string_view shapeName) const;
};

struct FigureJoint {
    std::string name;
    std::string parent;           // empty: the figure's root (feet at local y = 0)
    engine::Vec3 position{0.0f};  // rest position in the parent's frame
};

class BodyPartsTable {
  public:
    std::vector<FigureJoint> joints;  // parents before children
    std::vector<BodyPartDef> parts;   // index = part number, all 81

    // Index of a joint by name, or -1.
    int JointIndex(std::string_view name) const;
    // The joint's rest position in the figure's frame (sum of the chain).
    engine::Vec3 JointRestPosition(std::string_view name) const;

    // Parses and checks the table. Any fault throws std::runtime_error that starts with the
    // file name and names the entry ("body_parts.json: part 12 (HAND_BONE_LEFT_13): ...").
    static BodyPartsTable FromJson(std::string_view json,
                                   std::string_view fileName = "body_parts.json");
    // The game's table, loaded once from the "body_parts" text resource.
    static const BodyPartsTable& Game();
};
