#pragma once
// The shop's unlock preview figure: its parts by body-part number, for the pop-up that shows
// the parts already owned and flies the new one in.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

class UnlockedBones;

class UnlockCharacterView : public engine::Component {
  public:
    // One entry per body part id, in part-number order.
    std::vector<engine::Ref<UnlockedBones>> unlockedBonesArray;

    // The entry at position `boneId`, or null outside the list.
    UnlockedBones* GetBone(int boneId) const;
    // Every entry whose boneNumber is below `boneId`, in list order.
    std::vector<UnlockedBones*> GetBonesLessThanBoneId(int boneId) const;

    void OnCloned(const engine::CloneMap& map) override;
};
