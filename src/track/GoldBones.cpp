// The level controller's golden-bone share: the level counter and its text, and the golden look
// of the runner once the golden human is unlocked.
#include <nlohmann/json.hpp>
#include <string>

#include "core/Constant.h"
#include "core/GameTrace.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "flow/GameManager.h"
#include "presentation/GameExtensionUtility.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/EnvironmentData.h"
#include "track/GoldBonesGroupIdentifier.h"
#include "track/SetupGoldenBones.h"
#include "track/TemporaryBones.h"

void GameManager::GoldBoneCalculation() {
    currentCollectedGoldBones += 1;
    SetGoldBones();
    if (GameTrace::Enabled()) {
        nlohmann::ordered_json f;
        f["level"] = currentCollectedGoldBones;
        // The saved total does not include this pickup yet; GoldBoneCalculator adds the level's
        // count at the level's end.
        f["total"] = Constant::Get_CurrentCollectedGoldenBones();
        f["reason"] = "pickup";
        GameTrace::Write("golden_bone", f);
    }
    if (isAllGoldBonesCollected()) {
        if (const EnvironmentData* env = env_Data.get()) {
            for (const auto& group : env->goldBonesGenerationPoints)
                if (GoldBonesGroupIdentifier* g = group.get()) g->gameObject().SetActive(false);
        }
    }
}

void GameManager::SetGoldBones() {
    if (isAllGoldBonesCollected()) return;
    if (engine::ui::Text* text = collectedGoldBonesText.get()) {
        // Rich text with the count in yellow and the goal in white: 3 of 10 reads as 3/10.
        text->text = "<color=#fff000>" + std::to_string(currentCollectedGoldBones) +
                     "</color><color=#ffffff>/" + std::to_string(totalCounterOfGoldBones) +
                     "</color>";
    }
}

bool GameManager::isAllGoldBonesCollected() const {
    return currentCollectedGoldBones > totalCounterOfGoldBones;
}

namespace {

// Swaps a material only where the setup has a mapping for the renderer's current sharedMaterial
// and that mapping has a golden material; any other renderer keeps its look.
void Gild(const SetupGoldenBones& setup, engine::MeshRenderer& r) {
    const auto* m = setup.FindMappingByPartMaterial(r.sharedMaterial.get());
    if (m && m->goldenMaterial)
        GameExtensionUtility::ReplaceMaterial(r, true, m->whiteMaterial, m->goldenMaterial);
}

void GildTree(const SetupGoldenBones& setup, const engine::GameObject& root) {
    for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>(true))
        Gild(setup, *r);
}

}  // namespace

// Gilds three sources: the meshes of the figure's bones, the TemporaryBones twins and the
// InitialTwoBones objects. It does nothing while the unlock flag is 0. Without a CharacterView the
// first two are skipped, but the InitialTwoBones objects still turn golden.
void GameManager::SetGoldenHuman() {
    if (Constant::Get_IsGoldenBoneUnlocked() == 0) return;
    // The mapping lookup is built once and shared by all the renderers below.
    const SetupGoldenBones setup(goldenBoneMappingData);
    if (const CharacterView* view = characterView.get()) {
        // Every part of the figure, not only the structure still to be won on the track: the
        // level build narrows mainStructure, and the parts already on the body turn golden too.
        for (const auto& ref : view->AllBones()) {
            const Bones* part = ref.get();
            if (!part) continue;
            // A bone lists its own meshes, so these are gilded directly; the twins and the
            // InitialTwoBones objects have their renderers searched for through GildTree.
            for (const auto& mesh : part->meshes)
                if (engine::MeshRenderer* r = mesh.get()) Gild(setup, *r);
        }
        for (const auto& ref : view->tempBoneList)
            if (const TemporaryBones* twin = ref.get()) GildTree(setup, twin->gameObject());
    }
    for (const auto& ref : InitialTwoBones)
        if (const engine::GameObject* go = ref.get()) GildTree(setup, *go);
}
