/*
 * Finds parts of the preview figure by list position or by boneNumber, and passes the stored
 * references through the clone map when the figure is copied.
 */
#include "economy/UnlockCharacterView.h"

#include "engine/scene/World.h"
#include "track/UnlockedBones.h"

UnlockedBones* UnlockCharacterView::GetBone(int boneId) const {
    if (boneId < 0 || static_cast<std::size_t>(boneId) >= unlockedBonesArray.size()) return nullptr;
    return unlockedBonesArray[static_cast<std::size_t>(boneId)].get();
}

std::vector<UnlockedBones*> UnlockCharacterView::GetBonesLessThanBoneId(int boneId) const {
    std::vector<UnlockedBones*> out;
    for (const engine::Ref<UnlockedBones>& ref : unlockedBonesArray) {
        UnlockedBones* bone = ref.get();
        // Empty references are skipped, so the result holds no null pointers.
        if (bone && bone->boneNumber < boneId) out.push_back(bone);
    }
    return out;
}

void UnlockCharacterView::OnCloned(const engine::CloneMap& map) {
    for (engine::Ref<UnlockedBones>& ref : unlockedBonesArray) ref = map.Map(ref);
}
