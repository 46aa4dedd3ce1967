#pragma once
// The shop's scene content around the start panel's three upgrade buttons: the tutorial hands,
// the rewarded-video alternatives, the pop-ups (the back panel, the body-part unlock pop-up with
// the figure in a 3D view, the earning pop-up, the two skill pop-ups), the floating message
// template and the unlock preview figure with its camera. Names (the --input targets):
//
//   OrganButtonHand, EarningButtonHand, SkillButtonHand, OrganRvButton, EarningRvButton,
//   SkillRvButton, UpgradePanel, UpgradeOrgan_Panel (UnlockPreview, UnlockOrganName,
//   UnlockOrganGlow), UpgradeEarning_Panel (UnlockEarningValue), UpgradeSkill_Panel,
//   UpgradeSkill_Panel_WithoutUnlock; the world objects UnlockPreviewRig (UnlockedCharacter,
//   UnlockPreviewCamera); the template "NotEnoughCoinMessage".
#include "content/GameUi.h"

class CoinManager;
class GameManager;

namespace content {

inline constexpr const char* kNotEnoughCoinTemplate = "NotEnoughCoinMessage";

// Builds the shop's content into the game interface and wires it, with the buttons' clicks,
// into `shop` (whose table values are already applied).
void BuildShopUi(const GameUi& ui, CoinManager& shop);

// The level controller's button pictures: the unaffordable look and the skill button's looks by
// skill group.
void ApplyShopLooks(GameManager& gm);

// Registers the floating message template (once per content registration).
void RegisterShopTemplates();

}  // namespace content
