#pragma once
// The runner's body: its parts (Bones) and their loose twins (TemporaryBones), found by part
// number. Lives on the runner root. Parts are shown and hidden through ShowPart / HidePart
// (or LosePart / WinPart), which keep the covered meshes right and write part_on / part_off
// to the level record with the caller's cause ("gate", "wall", "robot", "shop",
// "level_build", "fight", ...).
#include <map>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}
class Bones;
class TemporaryBones;

class CharacterView : public engine::Component {
  public:
    // The body structure in part order; narrowed by the level build to the parts that can
    // still be won on the track.
    std::vector<engine::Ref<Bones>> mainStructure;
    std::vector<engine::Ref<TemporaryBones>> tempBoneList;
    std::map<int, engine::Ref<TemporaryBones>> _temporaryBonesMap;
    std::map<int, engine::Ref<Bones>> _bonesMap;

    // Builds both maps from tempBoneList and mainStructure. Runs when created unless the
    // builder ran it already, so it always sees the full structure.
    void Awake() override;
    void BuildMaps();
    bool mapsBuilt() const { return mapsBuilt_; }

    // Parts of mainStructure that are shown / hidden, in structure order.
    std::vector<engine::Ref<Bones>> GetActiveBoneList() const;
    std::vector<engine::Ref<Bones>> GetDisableBoneList() const;
    // By part number, through the maps (unlocked parts included). std::out_of_range naming
    // the number when no part has it.
    Bones& GetBone(int boneId) const;
    TemporaryBones& GetTempBone(int boneId) const;
    // The same without failing: nullptr.
    Bones* FindBone(int boneId) const;
    TemporaryBones* FindTempBone(int boneId) const;
    // Every part, in part-number order.
    std::vector<engine::Ref<Bones>> AllBones() const;
    // Numbers of the shown parts, ascending.
    std::vector<int> ShownPartNumbers() const;

    // Shows / hides a part; a change is traced as part_on / part_off with `cause`. Returns
    // whether anything changed. Unknown numbers log an error and change nothing.
    bool ShowPart(int boneId, std::string_view cause);
    bool HidePart(int boneId, std::string_view cause);
    // A part leaves the body: hidden (traced) and its twin falls away with the minus
    // behaviour. False when the part was not shown.
    bool LosePart(int boneId, std::string_view cause);
    // A part is won from a gate model: its twin hops onto the body and the part is shown
    // (traced) when it lands.
    void WinPart(int boneId, engine::GameObject& gateModel, std::string_view cause);

    // Re-decides which meshes draw, from the set of shown parts. Parts call it when they
    // come on or go off.
    void RefreshCoverage();

    // Whether the run is going (PlayerMovemennt::GameRunning): lost parts fly off only then.
    static bool isRunning();

  private:
    bool mapsBuilt_ = false;
};
