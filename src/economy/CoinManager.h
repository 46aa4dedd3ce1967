#pragma once
// The upgrade shop: the saved coin balance and prices, the coin labels, the human (body-part),
// earning and skill-training buttons with their three looks (affordable, rewarded video,
// unaffordable), the tutorial hands of levels 1 to 4, every purchase paid with coins or by a
// video, the unlock and earning pop-ups, the floating messages, every credit of the run, and
// closing the pop-ups when the run begins.
//
// The shop's timing (pop-up delays, closing chains, button pulses) is tracked by the shop, so
// DisableEverything cancels exactly those and never another object's decorative loop.
//
// Every credit goes through Credit: the balance grows, is saved at once through Constant (in the
// saved text form) and shown, and the level record gets a "coins" line with the delta and the
// balance in the saved text form and the reason ("plus_gate", "robot", "reward", ...). Every
// purchase writes a "purchase" line: the kind ("human", "earning", "skill"), the price and the
// balance after (saved text form; a video purchase's price is "0#0") and whether a video paid.
// So the saved balance is the start balance plus the "coins" deltas minus the purchase prices.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Constant.h"
#include "core/IdleCurrency.h"
#include "engine/animation/Tween.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Sprite.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

struct EconomySettings;
class UnlockedBones;

class CoinManager : public engine::Component {
  public:
    static inline CoinManager* instance = nullptr;

    // Start values when nothing is saved (the shop's editor values; data/economy.json).
    MyCurrency::IdleCurrency mainCoins{0};
    MyCurrency::IdleCurrency organCollectionValue{20};
    float organCollectionMultiplyer = 1.3f;
    MyCurrency::IdleCurrency upgradeOrganCollectionValue{100};
    float upgradeOrganCollectionValueMultiplyer = 0.45f;
    MyCurrency::IdleCurrency humanUpgradeCost{150};
    float humanUpgradeMultiplyer = 0.3f;
    MyCurrency::IdleCurrency additionalValue{1000};

    // Number of the last body part: the human upgrade is maxed once it is unlocked.
    int skinId = 80;
    // The two labels showing the balance.
    engine::Ref<engine::ui::Text> coins;
    engine::Ref<engine::ui::Text> dummyCoins;
    // Price labels of the earning and human upgrade buttons.
    engine::Ref<engine::ui::Text> panelOrganAmount;
    engine::Ref<engine::ui::Text> panelHumanAmount;
    // The human and earning upgrade buttons (moved apart in the jump variant; pulsed).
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
    std::vector<engine::Ref<engine::GameObject>> organButtons;
    std::vector<engine::Ref<engine::GameObject>> earningButtons;
    std::vector<engine::Ref<engine::GameObject>> skillButtons;
    // The buttons' pictures when affordable.
    engine::ui::SpritePtr organButtonOriginalColor;
    engine::ui::SpritePtr earningButtonOriginalColor;
    // Tutorial hands and the rewarded-video alternatives shown instead of a price part.
    engine::Ref<engine::GameObject> organButtonHand;
    engine::Ref<engine::GameObject> earningButtonHand;
    engine::Ref<engine::GameObject> skillButtonHand;
    engine::Ref<engine::GameObject> organRvButton;
    engine::Ref<engine::GameObject> earningRvButton;
    engine::Ref<engine::GameObject> skillRvButton;
    // The next part's picture on the human button, by part number, and the parts' names.
    engine::Ref<engine::ui::Image> unlockedOrganImage;
    std::vector<engine::ui::SpritePtr> organSprites;
    std::vector<std::string> organNames;
    // The unlock pop-up: its picture and name, the figure's glow and animator (the flying part
    // is parented to the animator's object), and the figure's parts in part-number order.
    engine::Ref<engine::ui::Image> unlockOrganImage;
    engine::Ref<engine::ui::Text> unlockOrganName;
    engine::Ref<engine::GameObject> upgradeOrgan_PanelGlow;
    engine::Ref<engine::Animator> unlockedCharacterAnimator;
    std::vector<engine::Ref<UnlockedBones>> unlockedCharacterParts;
    // The earning pop-up's value label.
    engine::Ref<engine::ui::Text> unlockEarningValue;
    // The skill pop-ups the skill controller fills: the new skill, and the training bar.
    engine::Ref<engine::ui::Image> unlockSkillImage;
    engine::Ref<engine::ui::Text> unlockSkillName;
    engine::Ref<engine::ui::Image> unlockSkillImage_WithoutUnlock_SkillImage;
    engine::Ref<engine::ui::Image> unlockSkillImage_WithoutUnlock;
    engine::Ref<engine::ui::Image> unlockSkillImage_WithoutUnlock_FillImage;
    engine::Ref<engine::ui::Text> unlockSkillName_WithoutUnlock;
    engine::Ref<engine::ui::Text> unlockSkillName_WithoutUnlock_Pec;
    // The floating message: a template cloned under mainCanvas; its first text takes the
    // message. The not-enough-coins message keeps the template's own text.
    std::string notEnoughCoinTemplate;
    engine::Ref<engine::Transform> mainCanvas;
    // The text of the last floating message (the level record and tests read it).
    std::string lastMessage;
    // The skill button's action (the skill controller's training step); none: the button
    // answers with the not-enough-coins message.
    std::function<void()> onSkillButton;
    // The price of the next training step (the skill controller's); none: no training offered.
    std::function<MyCurrency::IdleCurrency()> skillPrice;

    // The table's start values, growth factors and last part number.
    void Apply(const EconomySettings& settings);

    // Becomes the instance, loads the saved balance and prices (the start values above when a
    // key is missing or does not parse; nothing is written) and shows the balance and prices.
    void Awake() override;
    // The tutorial hands, and the first refresh once the level-2 lock is over.
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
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
    // Adds delta to the balance, saves it, refreshes the labels (unless the caller shows the new
    // balance later) and writes the "coins" line.
    void Credit(const MyCurrency::IdleCurrency& delta, std::string_view reason, bool show = true);
    // The earning price, and the human price ("MAXED" once the last part is unlocked).
    void SetPanelOrganAmount();
    void SetPanelHumanAmount();

    // ---- the buttons ---------------------------------------------------------------------------
    void UpgradeHumanCost();
    void UpgradeOrganCollectionEarning();
    void SkillButtonClicked();
    // The paid and the video halves of the two upgrades (the video ones run on completion).
    void UpgradeHumanCost_RewardVideoDone();
    void UpgradeOrganCollectionEarning_RewardVideoDone();
    // Refreshes the three buttons: affordable, video alternative, or unaffordable look. A video
    // alternative, once shown, stays for the level.
    void CheckAtEveryClick();
    bool IsOrganHandEnable() const;
    bool IsEarningHandEnable() const;
    bool IsSkillHandEnable() const;
    // The skill-button picture index: the first skill group above the current skill.
    int CheckForSkillDisable() const;
    // The tutorial hands of levels 1 to 4.
    void ShowHands();
    bool IsRvShown(const engine::Ref<engine::GameObject>& rvButton) const;

    // ---- pop-ups and messages ------------------------------------------------------------------
    // Closes every pop-up of the shop: cancels the shop's own tweens and delayed calls (never
    // another object's), hides the "swipe to continue" hint, makes the start-fight button
    // unclickable, hides and shrinks the pop-ups and puts the three buttons back to scale 1.
    void DisableEverything();
    // Floating message that the coins do not suffice; one with the given text.
    void DisableMessage();
    void DisableMessageForSkin(const std::string& message);
    void SetOrganUnlockData();

    // ---- the level-2 lock ----------------------------------------------------------------------
    // Only the human upgrade is left: the earning and skill buttons take their unaffordable
    // pictures and stop taking clicks.
    void LockForTutorial();
    // Gives the level back when the human upgrade can be neither paid nor watched: the buttons,
    // the gameplay surface and the start-fight button take clicks again.
    void ReleaseTutorialLock();
    bool tutorialLocked() const { return tutorialLocked_; }

    // The object the floating message rises from (the button pressed last).
    engine::Ref<engine::GameObject> lastPressed;

  private:
    // Runs the purchase steps shared by the paid and the video human upgrade.
    void HumanUpgradeApplied(int before, bool byVideo, const MyCurrency::IdleCurrency& price);
    void EarningUpgradeApplied(bool byVideo, const MyCurrency::IdleCurrency& price);
    void EnableObj(int id);
    void EnableEarningPanel();
    void CloseUnlockPopUp();
    void PulseButton(const engine::Ref<engine::GameObject>& button);
    void FloatMessage(const std::string* message);
    void CheckTutorialLock();
    void ShowVideo(void (CoinManager::*done)());
    void OnVideoClosed();
    // The shop's own timing, cancelled together by DisableEverything.
    engine::Tween& Track(engine::Tween tween);
    void After(float seconds, std::function<void()> fn);
    void KillOwnTweens();

    std::vector<engine::Tween> tweens_;
    bool tutorialLocked_ = false;
    bool videoPending_ = false;
    const void* adsSubscribedTo_ = nullptr;  // the provider whose close event is heard
    Constant::SourceRegistration mainCoinsSource_;
    Constant::SourceRegistration organValueSource_;
    Constant::SourceRegistration upgradeOrganSource_;
    Constant::SourceRegistration humanCostSource_;
    engine::SceneSingleton<CoinManager> singleton_{instance, "CoinManager"};
};

// The "purchase" line of the level record.
void TracePurchase(std::string_view kind, const MyCurrency::IdleCurrency& price,
                   const MyCurrency::IdleCurrency& balanceAfter, bool byVideo);
