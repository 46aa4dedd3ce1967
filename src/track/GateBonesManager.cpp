/*
 * Builds the table of gate models from the body parts table and answers lookups by part number or
 * by model name. FromTable fills the entries and then derives their display names. The getters
 * share one range-checked access by position, while the name lookup returns the stored part
 * number, so the two agree only if part n stands at position n in the source table.
 */
#include "track/GateBonesManager.h"

#include <stdexcept>

#include "track/BodyPartsTable.h"

// Part 7 becomes "GateBone_7". FindIndexByName compares against this same text, so the pattern
// must match the registered template names.
std::string GateBonesManager::ModelTemplateName(int boneId) {
    return "GateBone_" + std::to_string(boneId);
}

GateBonesManager GateBonesManager::FromTable(const BodyPartsTable& table) {
    GateBonesManager m;
    for (const BodyPartDef& def : table.parts) {
        GateBonesData d;
        d.gateBonesType = static_cast<EnumManager::GateBones>(def.number);
        d.gateBoneId = def.number;
        d.bone = ModelTemplateName(def.number);
        d.scaleOfBone = def.gateScale;
        d.positionOfBone = def.gatePosition;
        d.rotationOfBone = def.gateRotation;
        m.gateBonesDatas.push_back(std::move(d));
    }
    // Runs once all entries are in, since it names only those already in the list.
    m.SetUpName();
    return m;
}

// Throws instead of returning a default: with 10 entries, 0 to 9 pass, while -1 and 10 throw.
const GateBonesManager::GateBonesData& GateBonesManager::Entry(int boneId) const {
    if (boneId < 0 || static_cast<std::size_t>(boneId) >= gateBonesDatas.size())
        throw std::out_of_range("no gate model for body part " + std::to_string(boneId));
    return gateBonesDatas[static_cast<std::size_t>(boneId)];
}

int GateBonesManager::GetIndex(int boneId) const {
    return Entry(boneId).gateBoneId;
}
const TemplateRef& GateBonesManager::GetBone(int boneId) const {
    return Entry(boneId).bone;
}
engine::Vec3 GateBonesManager::GetScaleOfBone(int boneId) const {
    return Entry(boneId).scaleOfBone;
}
engine::Vec3 GateBonesManager::GetPositionOfBone(int boneId) const {
    return Entry(boneId).positionOfBone;
}
engine::Vec3 GateBonesManager::GetRotationOfBone(int boneId) const {
    return Entry(boneId).rotationOfBone;
}

// Repeats until nothing more comes off, so "GateBone_3 (Clone)(Clone)" ends as "GateBone_3". The
// result is a view into the caller's text and must not outlive it.
std::string_view GateBonesManager::StripCloneSuffix(std::string_view name) {
    constexpr std::string_view kClone = "(Clone)";
    for (;;) {
        while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
        if (name.size() >= kClone.size() && name.substr(name.size() - kClone.size()) == kClone)
            name.remove_suffix(kClone.size());
        else
            return name;
    }
}

std::optional<int> GateBonesManager::FindIndexByName(std::string_view boneName) const {
    // Exact: a substring match would take "ARM_BONE_RIGHT" for "FOREARM_BONE_RIGHT".
    const std::string_view base = StripCloneSuffix(boneName);
    for (const GateBonesData& d : gateBonesDatas) {
        if (d.bone == base) return d.gateBoneId;
    }
    return std::nullopt;
}

// For callers that treat an unknown name as an error; FindIndexByName reports it as an empty
// result.
int GateBonesManager::GetIndexByName(std::string_view boneName) const {
    if (auto i = FindIndexByName(boneName)) return *i;
    throw std::out_of_range("no gate model named \"" + std::string(boneName) + "\"");
}

std::string GateBonesManager::DisplayName(std::string_view enumName) {
    // Cuts at the last underscore only: "ARM_BONE_RIGHT" becomes "ARM_BONE", and a name without
    // one is kept whole.
    const auto cut = enumName.rfind('_');
    return std::string(cut == std::string_view::npos ? enumName : enumName.substr(0, cut));
}

void GateBonesManager::SetUpName() {
    for (GateBonesData& d : gateBonesDatas) {
        d.gateBoneName = DisplayName(
            EnumManager::NameOf(EnumManager::kGateBonesNames, static_cast<int>(d.gateBonesType)));
    }
}
