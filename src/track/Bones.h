#pragma once
// One body part of a figure: a scene object that is shown or hidden as a whole (shown = on the
// body). The part's meshes may hang from several joints (a T-shirt has sleeves); which of them
// draw is decided by the figure's CharacterView from the set of parts shown now, so a mesh
// shows only while its own part is shown and no shown part covers it.
#include <vector>

#include "core/EnumManager.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class CharacterView;

class Bones : public engine::Component {
  public:
    int boneNumber = 0;
    // Meshes of other parts this part covers while it is shown. For the skin: its own
    // segment meshes, hidden when it goes off.
    std::vector<engine::Ref<engine::MeshRenderer>> disableParts;
    // Meshes this part uncovers when it goes off (the same meshes as disableParts for a
    // covering part). For the skin: its own segment meshes, shown when it comes on.
    std::vector<engine::Ref<engine::MeshRenderer>> enableParts;
    EnumManager::PlusMinusManager plusMinusManager = EnumManager::PlusMinusManager::None;
    bool isSkin = false;
    // Covers its meshes only while the part numbered one below is on the body.
    bool isShorts = false;
    // Every mesh that draws this part, on its own object or on other joints.
    std::vector<engine::Ref<engine::MeshRenderer>> meshes;

    EnumManager::PlusMinusManager GetPlusMinus() const { return plusMinusManager; }
    const std::vector<engine::Ref<engine::MeshRenderer>>& GetDisableParts() const {
        return disableParts;
    }
    const std::vector<engine::Ref<engine::MeshRenderer>>& GetEnableParts() const {
        return enableParts;
    }
    // Shown = the part's object is active.
    bool shown() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    CharacterView* View() const;
    bool isSkinJustGet = false;  // true while the skin is being put on
};
