#pragma once
// The upgrade shop's balance side: the saved coin balance and prices, the coin labels, every
// credit of the run, and closing the shop's pop-ups when the run begins. The upgrade buttons'
// behaviour comes with the shop.
//
// Every credit goes through Credit: the balance grows, is saved at once through Constant (in the
// saved text form) and shown, and the level record gets a "coins" line with the delta and the
// balance in the saved text form and the reason ("plus_gate", "robot", "done_button", ...).
#include <string_view>
#include <vector>

#include "core/Constant.h"
#include "core/IdleCurrency.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSingleton.h"

namespace engine {
class GameObject;
namespace ui {
class Text;
}
}  // namespace engine

class CoinManager : public engine::Component {
  public:
    static inline CoinManager* instance = nullptr;

    // Start values when nothing is saved (the shop's editor values).
    MyCurrency::IdleCurrency mainCoins{0};
    MyCurrency::IdleCurrency organCollectionValue{20};
    MyCurrency::IdleCurrency upgradeOrganCollectionValue{100};
    MyCurrency::IdleCurrency humanUpgradeCost{150};
    MyCurrency::IdleCurrency additionalValue{1000};

    // Number of the last body part: the human upgrade is maxed once it is unlocked.
    int skinId = 80;
    // The two labels showing the balance.
    engine::Ref<engine::ui::Text> coins;
    engine::Ref<engine::ui::Text> dummyCoins;
    // Price labels of the earning and human upgrade buttons.
    engine::Ref<engine::ui::Text> panelOrganAmount;
    engine::Ref<engine::ui::Text> panelHumanAmount;
    // The human and earning upgrade buttons (moved apart in the jump variant).
    engine::Ref<engine::GameObject> organButton;
    engine::Ref<engine::GameObject> earningButton;
    // The shop's pop-ups, closed by DisableEverything.
    engine::Ref<engine::GameObject> upgradePanel;
    engine::Ref<engine::GameObject> upgradeOrgan_Panel;
    engine::Ref<engine::GameObject> upgradeEarning_Panel;
    engine::Ref<engine::GameObject> upgradeSkill_Panel;
    engine::Ref<engine::GameObject> upgradeSkill_Panel_WithoutUnlock;
    engine::Ref<engine::GameObject> unlockedCharacter;
    // Element 0 is the button itself, element 1 its price part.
    std::vector<engine::Ref<engine::GameObject>> earningButtons;
    std::vector<engine::Ref<engine::GameObject>> skillButtons;

    // Becomes the instance, loads the saved balance and prices (the start values above when a
    // key is missing or does not parse; nothing is written) and shows the balance and prices.
    void Awake() override;
    void OnDestroy() override;
    // Saves the balance.
    void OnApplicationQuit() override;

    // The display text of the balance into both labels.
    void UpdateCoins();

    // ---- credits ------------------------------------------------------------------------------
    // One collected body part: organCollectionValue halved in the control variant, whole in the
    // tap variant (nothing in the others).
    void UpdateCoinsWhenCollidingToPlusOrgans();
    MyCurrency::IdleCurrency PlusGateCredit() const;
    // The mid-track robot's hit: `reward` is a number text; one that does not parse credits 0.
    void UpdateCoinsWhenCollidingToRobot(std::string_view reward);
    // additionalValue.
    void DoneButtonClicked();
    // Adds delta to the balance, saves it, refreshes the labels and writes the "coins" line.
    void Credit(const MyCurrency::IdleCurrency& delta, std::string_view reason);
    // The earning price, and the human price ("MAXED" once the last part is unlocked).
    void SetPanelOrganAmount();
    void SetPanelHumanAmount();
    // Closes every pop-up of the shop: stops all tweens without completing them, hides the
    // "swipe to continue" hint, makes the start-fight button unclickable, hides and shrinks the
    // pop-ups and puts the two upgrade buttons back to scale 1.
    void DisableEverything();
    // The level-2 lock: the earning and skill buttons take their unaffordable pictures and stop
    // taking clicks, so only the human upgrade is left.
    void LockForTutorial();
    // The skill-button picture index: the first skill group above the current skill. 0 while no
    // skill controller exists.
    int CheckForSkillDisable() const;

  private:
    Constant::SourceRegistration mainCoinsSource_;
    Constant::SourceRegistration organValueSource_;
    Constant::SourceRegistration upgradeOrganSource_;
    Constant::SourceRegistration humanCostSource_;
    engine::SceneSingleton<CoinManager> singleton_{instance, "CoinManager"};
};
