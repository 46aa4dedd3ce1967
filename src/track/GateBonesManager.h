#pragma once
// The gate-model table: entry i describes part i, its model template (shown inside a gate)
// and the model's placement in the gate. Built from the body-part table.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumManager.h"
#include "engine/base/Math.h"

class BodyPartsTable;

// A template's registered name (engine::Templates).
using TemplateRef = std::string;

class GateBonesManager {
  public:
    struct GateBonesData {
        EnumManager::GateBones gateBonesType = EnumManager::GateBones::FEMUR_BONE_RIGHT_01;
        int gateBoneId = 0;
        std::string gateBoneName;  // filled by SetUpName
        TemplateRef bone;          // the model's template
        engine::Vec3 scaleOfBone{1.0f};
        engine::Vec3 positionOfBone{0.0f};
        engine::Vec3 rotationOfBone{0.0f};  // Euler degrees
    };
    std::vector<GateBonesData> gateBonesDatas;

    // Template name of part n's gate model.
    static std::string ModelTemplateName(int boneId);

    // Entries for all parts of the table, names set up.
    static GateBonesManager FromTable(const BodyPartsTable& table);

    // Entry lookups; std::out_of_range naming the number outside the table.
    int GetIndex(int boneId) const;
    const TemplateRef& GetBone(int boneId) const;
    engine::Vec3 GetScaleOfBone(int boneId) const;
    engine::Vec3 GetPositionOfBone(int boneId) const;
    engine::Vec3 GetRotationOfBone(int boneId) const;

    // The part number of a gate model from its object's name: the name without its clone
    // suffix must equal an entry's template name exactly. std::out_of_range naming the name
    // when none does.
    int GetIndexByName(std::string_view boneName) const;
    std::optional<int> FindIndexByName(std::string_view boneName) const;
    // A clone's name without its suffix: "GateBone_7 (Clone)" -> "GateBone_7".
    static std::string_view StripCloneSuffix(std::string_view name);

    // Each gateBoneName = the enumeration name without its last "_" field.
    void SetUpName();
    static std::string DisplayName(std::string_view enumName);

  private:
    const GateBonesData& Entry(int boneId) const;
};
