#pragma once
// Golden bones and the collection effects: the golden bone of the track, the flying icons of
// the coin, golden-bone and bullet counters, the golden human and its progress screen, the
// golden look of the runner, and a mid-path coin burst a scene may place.
//
// Templates (RegisterCollectibleTemplates):
//   "GoldBone"            a golden bone on the track (GoldBonesManager, a trigger)
//   "CoinIcon_Fly", "GoldBoneIcon_Fly", "BulletIcon_Fly"   the flying icons
//   "GoldenHuman"         the golden human at the origin, with its own camera
//   "GoldBonePanel"       the progress screen (GoldenBoneProgressView), named "GoldBonePanel"
//                         with "GoldenHumanView", "GoldenHumanProgress", "CollectedGoldenBones",
//                         "PanelCoins" and "NextButton"
//   "CoinEffect_Midpath"  a row of coins that fly up to the coin counter's corner
#include <memory>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine::ui {
class RectTransform;
}
class CharacterView;
class GoldenBoneMappingData;
class GoldBoneCalculator;
class ParticleCollectionEffect;
class UIManager;

namespace content {

inline constexpr const char* kGoldBoneTemplate = "GoldBone";
inline constexpr const char* kGoldBonePanelTemplate = "GoldBonePanel";
inline constexpr const char* kGoldenHumanTemplate = "GoldenHuman";
inline constexpr const char* kCoinEffectMidpathTemplate = "CoinEffect_Midpath";

void RegisterCollectibleTemplates();

// The golden look of a runner figure: its bone material turns gold (the skeleton; organs, skin
// and clothes keep their colours). Every figure shares its materials, so any one will do.
std::shared_ptr<const GoldenBoneMappingData> GoldenBoneMappingFrom(const CharacterView& body);

// The three icon effects on their own canvas over the interface, wired into the UI hub. Each
// target is the counter its icons fly to (none: that effect is not built).
struct CollectionEffectTargets {
    engine::ui::RectTransform* coins = nullptr;
    engine::ui::RectTransform* goldenBones = nullptr;
    engine::ui::RectTransform* bullets = nullptr;
};
struct CollectionEffects {
    engine::Ref<engine::GameObject> canvas;  // "CollectionEffects"
    engine::Ref<ParticleCollectionEffect> coins;
    engine::Ref<ParticleCollectionEffect> goldenBones;
    engine::Ref<ParticleCollectionEffect> bullets;
};
CollectionEffects BuildCollectionEffects(const CollectionEffectTargets& targets, UIManager* hub);

// Golden bones needed for the golden human: ten levels of every bone collected.
inline constexpr int kGoldenHumanBones = 100;

// The level-end tally object ("GoldBoneCalculator", disabled until the level-end flow enables
// it) on a canvas above the interface.
GoldBoneCalculator& BuildGoldBoneCalculator(int totalBonesCounter);

}  // namespace content
