/*
 * Runs the start screen's shop: it keeps the coin balance and the upgrade prices, and sells
 * upgrades for coins or for a rewarded video. Awake loads the saved amounts and registers the
 * fields as save sources. A purchase first clears old pop-ups, then changes and saves the fields,
 * opens its own pop-up through delayed tweens and lets CheckAtEveryClick redo the buttons from the
 * new balance. Those tweens are kept in tweens_, so that the next purchase can stop them. The
 * level-2 lock runs beside this: it holds two buttons until a human upgrade is made or proves out
 * of reach.
 */
#include "economy/CoinManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/GameTrace.h"
#include "core/IdleCurrencyExtension.h"
#include "economy/EconomySettings.h"
#include "economy/ShownAmount.h"
#include "engine/animation/Animator.h"
#include "engine/base/Log.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiTweens.h"
#include "fight/SkillManager.h"
#include "flow/AdsManager.h"
#include "flow/AnalyticsEvents.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "presentation/EffectManager.h"
#include "presentation/SoundManager.h"
#include "runner/PlayerMovemennt.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/GateBonesManager.h"
#include "track/UnlockedBones.h"

using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;

namespace {

// Gives false for an empty reference too. It asks for the object's own flag, not for the state of
// its parents.
bool Shown(const engine::Ref<engine::GameObject>& go) {
    const engine::GameObject* g = go.get();
    return g && g->activeSelf();
}

// Button lists are read by position: 0 is the button itself, 1 its price. A list that is too short
// gives null, which Look and ShowPrice take as nothing to do.
engine::GameObject* Element(const std::vector<engine::Ref<engine::GameObject>>& button,
                            std::size_t i) {
    return i < button.size() ? button[i].get() : nullptr;
}

// The button's picture (when given), clickable.
void Look(const std::vector<engine::Ref<engine::GameObject>>& button,
          const engine::ui::SpritePtr& sprite) {
    engine::GameObject* b = Element(button, 0);
    if (!b) return;
    if (auto* image = b->GetComponent<engine::ui::Image>(); image && sprite) image->sprite = sprite;
    // Also done for the unaffordable look: the press must still get through to be answered with
    // the floating message.
    if (auto* s = b->GetComponent<engine::ui::Selectable>()) s->interactable = true;
}

void ShowPrice(const std::vector<engine::Ref<engine::GameObject>>& button, bool shown) {
    if (engine::GameObject* price = Element(button, 1)) price->SetActive(shown);
}

// An index outside the list gives null and the callers then keep the picture they have. This is an
// ordinary case: after the last part, the shop still asks for the picture of the next one.
engine::ui::SpritePtr At(const std::vector<engine::ui::SpritePtr>& sprites, int i) {
    return i >= 0 && static_cast<std::size_t>(i) < sprites.size()
               ? sprites[static_cast<std::size_t>(i)]
               : nullptr;
}

void SetClickable(const engine::Ref<engine::GameObject>& go, bool clickable) {
    if (auto* g = go.get()) {
        if (auto* s = g->GetComponent<engine::ui::Selectable>()) s->interactable = clickable;
    }
}

void PlayUpgradeSound() {
    if (SoundManager* s = SoundManager::instance) s->PlayOtherSounds(s->upgradeSkillEarningOrgan);
}

void ShowPlayer(bool shown) {
    if (GameManager* gm = GameManager::instance) {
        if (auto* p = gm->player.get()) p->gameObject().SetActive(shown);
    }
}

// The start screen after a pop-up: the player, the hint and the start-fight button are back.
void BackToStartScreen() {
    ShowPlayer(true);
    if (GameManager* gm = GameManager::instance) {
        SetShown(gm->swipeToContinue, true);
        SetClickable(gm->EnemyButton, true);
    }
}

// Needs both the isRV switch and an ad that is ready right now, so two calls in a row may give
// different answers.
bool VideoOffered() {
    const GameManager* gm = GameManager::instance;
    return gm && gm->isRV && AdsManager::IsRewardedVideoAvailable();
}

}  // namespace

void TracePurchase(std::string_view kind, const IdleCurrency& price,
                   const IdleCurrency& balanceAfter, bool byVideo) {
    // Leaves before the fields are built, so that a run without tracing does not format any
    // amounts.
    if (!GameTrace::Enabled()) return;
    nlohmann::ordered_json f;
    f["kind"] = kind;
    f["price"] = IdleCurrencyExtension::GetStringForSave(price);
    f["balance"] = IdleCurrencyExtension::GetStringForSave(balanceAfter);
    f["by_video"] = byVideo;
    GameTrace::Write("purchase", f);
}

// Overwrites the fields without saving or redrawing, so after Awake it would replace the loaded
// amounts. Awake passes four of these values to the loads of the saved ones; the multipliers,
// additionalValue and skinId are not loaded there and stay as set here.
void CoinManager::Apply(const EconomySettings& s) {
    mainCoins = s.mainCoins;
    organCollectionValue = s.organCollectionValue;
    organCollectionMultiplyer = s.organCollectionMultiplyer;
    upgradeOrganCollectionValue = s.upgradeOrganCollectionValue;
    upgradeOrganCollectionValueMultiplyer = s.upgradeOrganCollectionValueMultiplyer;
    humanUpgradeCost = s.humanUpgradeCost;
    humanUpgradeMultiplyer = s.humanUpgradeMultiplyer;
    additionalValue = s.additionalValue;
    skinId = s.skinId;
}

// ---- lifecycle ----------------------------------------------------------------------------------

void CoinManager::Awake() {
    singleton_.Claim(*this);
    if (VantorInit::IsFeatureEnable(GameFeatureType::Feature_1)) {
        // The jump variant has no skill button: the other two move apart.
        if (auto* b = organButton.get()) engine::ui::RectOf(*b).anchoredPosition.x = -181.0f;
        if (auto* b = earningButton.get()) engine::ui::RectOf(*b).anchoredPosition.x = 181.0f;
    }
    mainCoins =
        IdleCurrencyExtension::LoadIdleCurrencyFromPreference(Constant::MAIN_COINS, mainCoins);
    organCollectionValue = IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
        Constant::ORGAN_COLLECTION_VALUE, organCollectionValue);
    upgradeOrganCollectionValue = IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
        Constant::UPGRADE_ORGAN_COLLECTION_VALUE, upgradeOrganCollectionValue);
    humanUpgradeCost = IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
        Constant::HUMAN_UPGRADE_COST, humanUpgradeCost);

    // The registered functions hold a reference instead of this: once the shop is gone they return
    // an empty amount and do not touch a dead object.
    engine::Ref<CoinManager> self(this);
    // Each source returns the field as it stands when asked. This is why the methods below change
    // a field first and call the matching Constant::Save function afterwards.
    auto field = [self](IdleCurrency CoinManager::*member) {
        return [self, member] {
            const CoinManager* c = self.get();
            return c ? c->*member : IdleCurrency{};
        };
    };
    mainCoinsSource_ =
        Constant::RegisterSaveSource(CurrencySource::MainCoins, field(&CoinManager::mainCoins));
    organValueSource_ = Constant::RegisterSaveSource(CurrencySource::OrganCollectionValue,
                                                     field(&CoinManager::organCollectionValue));
    upgradeOrganSource_ =
        Constant::RegisterSaveSource(CurrencySource::UpgradeOrganCollectionValue,
                                     field(&CoinManager::upgradeOrganCollectionValue));
    humanCostSource_ = Constant::RegisterSaveSource(CurrencySource::HumanUpgradeCost,
                                                    field(&CoinManager::humanUpgradeCost));
    UpdateCoins();
    // The next part's picture on the human button.
    if (auto sprite = At(organSprites, Constant::Get_UpgradeOrgan() + 1)) {
        if (auto* i = unlockedOrganImage.get()) i->sprite = sprite;
    }
    SetPanelOrganAmount();
    SetPanelHumanAmount();
}

void CoinManager::Start() {
    ShowHands();
    // Also under the level-2 lock: the human button must offer its video when it cannot be paid
    // (the locked buttons keep their locked look), or the lock would have no way out.
    CheckAtEveryClick();
}

void CoinManager::OnEnable() {
    // A video closed before its end pays nothing; the shop hears it to keep the level-2 lock
    // from trapping the player.
    engine::IAds& ads = engine::Services::Ads();
    // OnEnable runs each time the object is enabled. Remembering the service prevents a second
    // subscription, which would run the handlers twice; a replaced service is subscribed to anew.
    if (adsSubscribedTo_ != &ads) {
        adsSubscribedTo_ = &ads;
        ads.events.rewardedVideoClosed.Subscribe(*this, [this] { OnVideoClosed(); });
        // A video that loads while the start screen is open is offered at once.
        ads.events.rewardedVideoAvailabilityChanged.Subscribe(*this, [this](bool available) {
            if (available && isActiveAndEnabled()) CheckAtEveryClick();
        });
    }
}

// The ads subscriptions stay while the shop is disabled. The availability handler checks for that
// itself, and OnVideoClosed changes nothing unless a video is pending.
void CoinManager::OnDisable() {}

void CoinManager::OnDestroy() {
    KillOwnTweens();
    singleton_.Release();
}

void CoinManager::OnApplicationQuit() {
    Constant::SaveMainCoins();
}

// ---- labels -------------------------------------------------------------------------------------

void CoinManager::UpdateCoins() {
    const std::string text = mainCoins.ToString();
    if (auto* t = coins.get()) t->text = text;
    if (auto* t = dummyCoins.get()) t->text = text;
}

// The credit depends on the variant. With organCollectionValue at 10, the fight with skill and
// buttons gives 5, the tap variant 10 and the others an empty amount, which still passes through
// Credit and is saved and traced.
MyCurrency::IdleCurrency CoinManager::PlusGateCredit() const {
    switch (GameManager::variantType()) {
        case VarientTypes::TurnBasedFightWithSkillAndButtonsFight:
            return organCollectionValue / 2;
        case VarientTypes::TapVariant:
            return organCollectionValue;
        default:
            return {};
    }
}

void CoinManager::UpdateCoinsWhenCollidingToPlusOrgans() {
    Credit(PlusGateCredit(), "plus_gate");
}

void CoinManager::UpdateCoinsWhenCollidingToRobot(std::string_view reward) {
    // A text that does not parse, or an amount no arithmetic could carry, credits nothing.
    IdleCurrency amount;
    // Reset on failure, so that nothing the parser may have left in amount is credited.
    if (!IdleCurrencyExtension::TryParseUsable(reward, amount)) amount = IdleCurrency{};
    // "50" reads as (50, 0); credited and saved in normal form like every other amount.
    Credit(ShownAmount::AsShown(amount), "robot");
}

void CoinManager::DoneButtonClicked() {
    Credit(additionalValue, "done_button");
}

// Adds and saves at once. With show false the balance has already changed, but the labels keep the
// old text until the next UpdateCoins.
void CoinManager::Credit(const IdleCurrency& delta, std::string_view reason, bool show) {
    mainCoins += delta;
    Constant::SaveMainCoins();
    if (show) UpdateCoins();
    if (GameTrace::Enabled()) {
        nlohmann::ordered_json f;
        f["delta"] = IdleCurrencyExtension::GetStringForSave(delta);
        f["balance"] = IdleCurrencyExtension::GetStringForSave(mainCoins);
        f["reason"] = reason;
        GameTrace::Write("coins", f);
    }
}

void CoinManager::SetPanelOrganAmount() {
    if (auto* t = panelOrganAmount.get()) t->text = upgradeOrganCollectionValue.ToString();
}

void CoinManager::SetPanelHumanAmount() {
    if (auto* t = panelHumanAmount.get()) {
        // skinId is the number of the last part. With skinId 20, the label shows a price up to
        // part 19 and MAXED from part 20 on.
        t->text = Constant::Get_UpgradeOrgan() >= skinId ? std::string("MAXED")
                                                         : humanUpgradeCost.ToString();
    }
}

void CoinManager::SetOrganUnlockData() {
    if (auto sprite = At(organSprites, Constant::Get_UpgradeOrgan())) {
        if (auto* i = unlockOrganImage.get()) i->sprite = sprite;
    }
    // Stops every tracked tween and delayed call, including the one that would close an open
    // pop-up after its 2 s.
    KillOwnTweens();
}

// ---- affordability ------------------------------------------------------------------------------

bool CoinManager::IsOrganHandEnable() const {
    // Having exactly the price is enough, which matches the refusal in UpgradeHumanCost, where
    // only a smaller balance is turned away. At the last part no balance helps, as nothing is left
    // to buy.
    return Constant::Get_UpgradeOrgan() < skinId && mainCoins >= humanUpgradeCost;
}

bool CoinManager::IsEarningHandEnable() const {
    return mainCoins >= upgradeOrganCollectionValue;
}

bool CoinManager::IsSkillHandEnable() const {
    // Without a skillPrice callback there is no price to compare with, so the skill counts as
    // unaffordable.
    return skillPrice && mainCoins >= skillPrice();
}

bool CoinManager::IsRvShown(const engine::Ref<engine::GameObject>& rvButton) const {
    return Shown(rvButton);
}

void CoinManager::ShowHands() {
    // The pointing hands are a help for levels 1 to 4 only.
    if (GameManager::currentLevel < 1 || GameManager::currentLevel > 4) return;
    const int cycle = Constant::Get_EnemyRound();
    const int enemy = Constant::Get_CurrentPlayerId();
    // In round 0 with player id 0 only the human and the earning hand are tried, and the return
    // below leaves the skill hand out. In round 0 with id 2 this block is skipped, and the skill
    // hand comes before the earning one.
    if (cycle != 0 || enemy <= 0) {
        if (enemy == 0) {
            if (IsOrganHandEnable()) {
                SetShown(organButtonHand, true);
            } else if (IsEarningHandEnable()) {
                SetShown(earningButtonHand, true);
            }
        }
        if (cycle <= 0) return;
    }
    if (IsOrganHandEnable()) {
        SetShown(organButtonHand, true);
    } else if (IsSkillHandEnable()) {
        SetShown(skillButtonHand, true);
    } else if (IsEarningHandEnable()) {
        SetShown(earningButtonHand, true);
    }
}

// Gives each button the first state that fits, in this order: video already shown, affordable,
// video newly offered, unaffordable. Called after each change of balance or price and when a video
// becomes available.
void CoinManager::CheckAtEveryClick() {
    const GameManager* gm = GameManager::instance;
    const engine::ui::SpritePtr unaffordable = gm ? gm->disableSprite : nullptr;
    // Asked once, so that all three buttons are decided on the same answer.
    const bool video = VideoOffered();
    // A shown video alternative stays for the level: its button keeps playing videos.

    // The human upgrade.
    if (IsRvShown(organRvButton)) {
        ShowPrice(organButtons, false);
    } else if (IsOrganHandEnable()) {
        ShowPrice(organButtons, true);
        // organButtonOriginalColor is a picture despite its name: it is the sprite of the
        // affordable button.
        Look(organButtons, organButtonOriginalColor);
    } else if (video && Constant::Get_UpgradeOrgan() < skinId) {
        // At the last part a video could grant nothing, so none is offered. The button then falls
        // through to the unaffordable look, with MAXED as its price.
        SetShown(organRvButton, true);
        ShowPrice(organButtons, false);
    } else {
        ShowPrice(organButtons, true);
        Look(organButtons, unaffordable);
    }

    // The skill training (locked buttons of the level-2 lock keep their look).
    if (!tutorialLocked_) {
        const int group = CheckForSkillDisable();
        if (IsRvShown(skillRvButton)) {
            ShowPrice(skillButtons, false);
        } else if (IsSkillHandEnable()) {
            ShowPrice(skillButtons, true);
            // With player id 0 an affordable skill button is left alone: neither its picture nor
            // its clickable state is changed here.
            if (Constant::Get_CurrentPlayerId() > 0)
                Look(skillButtons, gm ? At(gm->enableSpriteSkills, group) : nullptr);
        } else if (video && onSkillButton) {
            // Offered only when onSkillButton is set, because SkillButtonClicked passes the press
            // on to it and has nothing else to grant.
            SetShown(skillRvButton, true);
            ShowPrice(skillButtons, false);
        } else {
            ShowPrice(skillButtons, true);
            Look(skillButtons, gm ? At(gm->disableSpriteSkills, group) : nullptr);
        }

        // The earning upgrade.
        if (IsRvShown(earningRvButton)) {
            ShowPrice(earningButtons, false);
        } else if (IsEarningHandEnable()) {
            ShowPrice(earningButtons, true);
            Look(earningButtons, earningButtonOriginalColor);
        } else if (video) {
            // Unlike the human upgrade there is no last step here, so a ready video is reason
            // enough to offer one.
            SetShown(earningRvButton, true);
            ShowPrice(earningButtons, false);
        } else {
            ShowPrice(earningButtons, true);
            Look(earningButtons, unaffordable);
        }
    }
    // Must come after the human button is settled, since the lock check reads whether
    // organRvButton is shown.
    CheckTutorialLock();
}

// ---- the human upgrade --------------------------------------------------------------------------

void CoinManager::UpgradeHumanCost() {
    // Set before any exit below, because FloatMessage places its text over this button.
    lastPressed = organButton;
    SetShown(organButtonHand, false);
    // The press itself counts, even when the purchase is refused further down.
    GameManager::isTutorialEnd = true;
    const int n = Constant::Get_UpgradeOrgan();
    // Checked before the video, so that nobody watches one with no part left to gain.
    if (n >= skinId) {
        DisableMessageForSkin("Max upgrade!!");
        if (auto* t = panelHumanAmount.get()) t->text = "MAXED";
        engine::Log::Info("Max upgrade and dont allow to click");
        return;
    }
    // Once the video button is shown it takes over the press, even if the coins would be enough by
    // now.
    if (IsRvShown(organRvButton)) {
        ShowVideo(&CoinManager::UpgradeHumanCost_RewardVideoDone);
        return;
    }
    const IdleCurrency price = humanUpgradeCost;
    const IdleCurrency next = ShownAmount::Grown(price, humanUpgradeMultiplyer);
    if (mainCoins < price) {
        DisableMessage();
        engine::Log::Info("Don't have enough coins");
        return;
    }
    // Stored before HumanUpgradeApplied, which saves it. The video path does not touch this field,
    // so a watched upgrade leaves the price where it was.
    humanUpgradeCost = next;
    // Has to run before HumanUpgradeApplied: it kills all tracked tweens and would otherwise stop
    // the new pop-up as well.
    DisableEverything();
    mainCoins = mainCoins - price;
    UpdateCoins();
    HumanUpgradeApplied(n, false, price);
}

void CoinManager::UpgradeHumanCost_RewardVideoDone() {
    const int n = Constant::Get_UpgradeOrgan();
    // A video finished after the last part was unlocked (another purchase came first).
    if (n >= skinId) return;
    DisableEverything();
    HumanUpgradeApplied(n, true, IdleCurrency{});
}

// Shared by both ways to pay. n is the last part unlocked before the purchase; the caller has
// checked that it is below skinId and has already taken the coins.
void CoinManager::HumanUpgradeApplied(int n, bool byVideo, const IdleCurrency& price) {
    // The first two upgrades unlock four parts each, every later one a single part; never past
    // the last part, whose number bounds every table of parts.
    int step = 1;
    // The saved counter goes 0, 1, 2 and then stays at 2. Starting from part 0, the upgrades reach
    // parts 4, 8, 9, 10 and so on, whether paid or watched.
    const int big = Constant::Get_FirstFiveUpgrade();
    if (big != 2) {
        step = 4;
        Constant::Set_FirstFiveUpgrade(big == 0 ? 1 : 2);
    }
    // The bound matters for the steps of four: from part 8 with skinId 10, the step would lead to
    // 12, and the result is 10.
    const int unlocked = std::min(n + step, skinId);
    Constant::Set_UpgradeOrgan(unlocked);
    // The first human upgrade ends the level-2 lock.
    tutorialLocked_ = false;
    Constant::SaveHumanUpgradeCost();
    Constant::SaveMainCoins();
    TracePurchase("human", price, mainCoins, byVideo);
    if (!byVideo && EffectManager::instance) EffectManager::instance->PlayParticleOnly(0);
    AnalyticsEvents::UpgradeHuman(unlocked + 1);
    // After the last part there may be no further picture; the button then keeps the one it has.
    if (auto sprite = At(organSprites, unlocked + 1)) {
        if (auto* i = unlockedOrganImage.get()) i->sprite = sprite;
    }
    if (auto* p = upgradePanel.get()) Track(engine::Tweens::Scale(p->transform(), 1.0f, 0.3f));
    // The runner shows what it had before; the pop-up shows the new parts arriving.
    if (GameManager* gm = GameManager::instance) {
        if (CharacterView* view = gm->characterView.get()) {
            for (const engine::Ref<Bones>& ref : view->mainStructure) {
                // n is still the old number: on the way from 4 to 8, bones numbered up to 4 are
                // switched on here and 5 to 8 are left as they are.
                if (Bones* b = ref.get(); b && b->boneNumber <= n) b->gameObject().SetActive(true);
            }
        }
    }
    ShowPlayer(false);
    // The number is captured by value, so the pop-up shows this purchase whatever the saved number
    // is by then.
    After(0.25f, [this, unlocked] { EnableObj(unlocked); });
    PulseButton(organButton);
    SetPanelHumanAmount();
    CheckAtEveryClick();
    if (GameManager* gm = GameManager::instance) gm->RecalculateAll();
}

void CoinManager::EnableObj(int id) {
    if (auto* a = unlockedCharacterAnimator.get()) a->SetEnabled(false);
    PlayUpgradeSound();
    if (auto* p = upgradeOrgan_Panel.get()) {
        // DisableEverything shrank the panel to 0; without this it would be active but invisible.
        p->transform().SetLocalScale(engine::Vec3(1.0f));
        p->SetActive(true);
    }
    UnlockedBones* target = nullptr;
    for (const engine::Ref<UnlockedBones>& ref : unlockedCharacterParts) {
        UnlockedBones* part = ref.get();
        if (!part) continue;
        // Parts below the new number appear at once, and the new one is held back for the drop.
        // When 5 to 8 arrive together, only part 8 is dropped in.
        if (part->boneNumber < id) part->gameObject().SetActive(true);
        if (part->boneNumber == id) target = part;
    }
    if (auto* figure = unlockedCharacter.get()) {
        if (target && target->boneNumber > 2)
            figure->transform().SetLocalScale(engine::Vec3(0.73f));
        figure->SetActive(true);
    }
    // The part's gate model drops onto the figure, then the part itself appears.
    const GameManager* gm = GameManager::instance;
    engine::Animator* anim = unlockedCharacterAnimator.get();
    // If the animator, the gate bones or the model template is missing, the part simply appears at
    // once, without the drop and without the glow.
    if (target && anim && gm && gm->gateBonesManager) {
        const TemplateRef& model = gm->gateBonesManager->GetBone(id);
        if (!model.empty() && engine::Templates::Has(model)) {
            engine::GameObject& clone = engine::Templates::Instantiate(model, &anim->transform());
            const engine::Vec3 to = target->transform().position();
            // The clone starts 5 units above the part's place and falls to it in 0.7 s.
            clone.transform().SetPosition(to + engine::Vec3(0.0f, 5.0f, 0.0f));
            clone.transform().SetLocalScale(engine::Vec3(1.5f));
            // Taken as references because the clone, the part or the glow may be gone when the
            // tween completes.
            const engine::Ref<engine::GameObject> cloneRef(clone);
            const engine::Ref<UnlockedBones> targetRef(target);
            const engine::Ref<engine::GameObject> glow = upgradeOrgan_PanelGlow;
            Track(engine::Tweens::MoveY(clone.transform(), to.y, 0.7f).OnComplete([=] {
                if (auto* t = targetRef.get()) t->gameObject().SetActive(true);
                if (auto* c = cloneRef.get()) engine::Destroy(*c);
                SetShown(glow, true);
            }));
        } else if (target) {
            target->gameObject().SetActive(true);
        }
    } else if (target) {
        target->gameObject().SetActive(true);
    }
    if (auto* t = unlockOrganName.get()) {
        // A part without an entry in organNames gets an empty name, so that the previous part's
        // name does not remain.
        t->text = id >= 0 && static_cast<std::size_t>(id) < organNames.size()
                      ? organNames[static_cast<std::size_t>(id)]
                      : std::string();
    }
    // Counted from now and not from the landing: the drop takes 0.7 s, which leaves about 1.3 s to
    // look at the part.
    After(2.0f, [this] { CloseUnlockPopUp(); });
}

void CoinManager::CloseUnlockPopUp() {
    engine::GameObject* back = upgradePanel.get();
    if (!back) return;
    // The rest of the closing waits until the backdrop has shrunk. If the tween is killed before
    // that, none of the steps inside run.
    Track(engine::Tweens::Scale(back->transform(), 0.0f, 0.4f).OnComplete([this] {
        if (auto* p = upgradeOrgan_Panel.get())
            Track(engine::Tweens::Scale(p->transform(), 0.0f, 0.2f));
        if (auto* p = upgradePanel.get()) Track(engine::Tweens::Scale(p->transform(), 0.0f, 0.4f));
        if (auto* b = organButton.get()) {
            // The pulse has no end of its own and would overwrite the scale set next, so it is
            // killed first.
            engine::Tweens::Kill(b->transform());
            b->transform().SetLocalScale(engine::Vec3(1.0f));
        }
        BackToStartScreen();
        SetShown(unlockedCharacter, false);
        SetShown(upgradeOrgan_PanelGlow, false);
        CheckAtEveryClick();
    }));
}

// ---- the earning upgrade ------------------------------------------------------------------------

void CoinManager::UpgradeOrganCollectionEarning() {
    lastPressed = earningButton;
    SetShown(earningButtonHand, false);
    if (IsRvShown(earningRvButton)) {
        ShowVideo(&CoinManager::UpgradeOrganCollectionEarning_RewardVideoDone);
        return;
    }
    // A copy is needed: EarningUpgradeApplied takes the price by reference and raises
    // upgradeOrganCollectionValue before it traces the price paid.
    const IdleCurrency price = upgradeOrganCollectionValue;
    if (mainCoins < price) {
        DisableMessage();
        engine::Log::Info("Don't have enough coins");
        return;
    }
    DisableEverything();
    mainCoins = mainCoins - price;
    UpdateCoins();
    EarningUpgradeApplied(false, price);
}

void CoinManager::UpgradeOrganCollectionEarning_RewardVideoDone() {
    DisableEverything();
    // The current price is passed as the base for the next one, so a watched earning upgrade
    // raises the price too, unlike a watched human upgrade.
    EarningUpgradeApplied(true, upgradeOrganCollectionValue);
}

void CoinManager::EarningUpgradeApplied(bool byVideo, const IdleCurrency& price) {
    // PlusGateCredit is computed from this value, so in the variants that pay at plus gates the
    // next gate already pays more.
    organCollectionValue = ShownAmount::Times(organCollectionValue, organCollectionMultiplyer);
    if (!byVideo && EffectManager::instance) EffectManager::instance->PlayParticleOnly(1);
    upgradeOrganCollectionValue = ShownAmount::Grown(price, upgradeOrganCollectionValueMultiplyer);
    Constant::SaveOrganCollectionValue();
    // A video leaves the balance alone, so there is nothing to save.
    if (!byVideo) Constant::SaveMainCoins();
    Constant::SaveUpgradeOrganCollectionValue();
    SetPanelOrganAmount();
    // After a video, price refers to upgradeOrganCollectionValue itself, which has just been
    // raised. It no longer holds the old price here, and the trace gets an empty amount.
    TracePurchase("earning", byVideo ? IdleCurrency{} : price, mainCoins, byVideo);
    const int c = engine::PlayerPrefs::GetInt("coin_upgrade_counter", 0);
    AnalyticsEvents::UpgradeCoins(c + 1);
    // Stores the number just reported: the first upgrade reports 1 and leaves 1 for the next call
    // to count on from.
    engine::PlayerPrefs::SetInt("coin_upgrade_counter", c + 1);
    if (auto* t = unlockEarningValue.get()) t->text = organCollectionValue.ToString();
    After(0.25f, [this] { EnableEarningPanel(); });
    PulseButton(earningButton);
    CheckAtEveryClick();
}

void CoinManager::EnableEarningPanel() {
    if (auto* p = upgradePanel.get()) Track(engine::Tweens::Scale(p->transform(), 1.0f, 0.3f));
    PlayUpgradeSound();
    if (auto* p = upgradeEarning_Panel.get()) {
        p->transform().SetLocalScale(engine::Vec3(1.0f));
        p->SetActive(true);
    }
    ShowPlayer(false);
    // Both panels start to shrink at the same moment and the start screen returns at once, whereas
    // CloseUnlockPopUp waits for the backdrop first.
    After(2.0f, [this] {
        if (auto* p = upgradeEarning_Panel.get())
            Track(engine::Tweens::Scale(p->transform(), 0.0f, 0.2f));
        if (auto* p = upgradePanel.get()) Track(engine::Tweens::Scale(p->transform(), 0.0f, 0.4f));
        if (auto* b = earningButton.get()) {
            engine::Tweens::Kill(b->transform());
            b->transform().SetLocalScale(engine::Vec3(1.0f));
        }
        BackToStartScreen();
    });
}

// ---- the skill training -------------------------------------------------------------------------

void CoinManager::SkillButtonClicked() {
    // Null when the list is empty; the message below then appears at the canvas centre.
    lastPressed = Element(skillButtons, 0);
    if (onSkillButton) {
        // The training step pays the skill controller's price out of this balance and records
        // the purchase itself.
        onSkillButton();
    } else {
        DisableMessageForSkin("Defeat first enemy!!");
    }
}

// ---- videos -------------------------------------------------------------------------------------

void CoinManager::ShowVideo(void (CoinManager::*done)()) {
    AdsManager* ads = AdsManager::instance;
    if (!ads) {
        engine::Log::Info("Ads: no ads manager; the video alternative does nothing");
        return;
    }
    // Set before the call, because the callback may run inside it and clears the flag. Set
    // afterwards, it would mark a rewarded video as still pending.
    videoPending_ = true;
    // The shop may be destroyed while the video plays; the reward is then dropped.
    engine::Ref<CoinManager> self(this);
    ads->ShowRewardedVideoAd([self, done] {
        if (CoinManager* shop = self.get()) {
            // Cleared before the reward is applied, so that a close event arriving later does not
            // take this video for an unpaid one.
            shop->videoPending_ = false;
            (shop->*done)();
        }
    });
    // Nothing to show: nothing is granted, and the lock must not hold the player.
    if (!ads->onRVDone) {
        videoPending_ = false;
        OnVideoClosed();
    }
}

void CoinManager::OnVideoClosed() {
    const bool unpaid = videoPending_;
    videoPending_ = false;
    // A video closed early frees the level only if the coins do not cover the human upgrade
    // either. Whether another video could be watched is not asked here.
    if (unpaid && tutorialLocked_ && !IsOrganHandEnable()) ReleaseTutorialLock();
}

// ---- closing ------------------------------------------------------------------------------------

void CoinManager::DisableEverything() {
    // The tweens go first: a delayed close left over from the last purchase would bring back the
    // start screen in the middle of the new pop-up.
    KillOwnTweens();
    GameManager* gm = GameManager::instance;
    if (gm) {
        SetShown(gm->swipeToContinue, false);
        SetClickable(gm->EnemyButton, false);
    }
    for (const auto* panel : {&upgradeEarning_Panel, &upgradeOrgan_Panel, &upgradeSkill_Panel,
                              &upgradeSkill_Panel_WithoutUnlock, &unlockedCharacter}) {
        SetShown(*panel, false);
    }
    // upgradePanel is shrunk but not switched off above, because the upgrades reopen it by scaling
    // it to 1 and never activate it.
    for (const auto* panel : {&upgradeEarning_Panel, &upgradePanel, &upgradeOrgan_Panel,
                              &upgradeSkill_Panel, &upgradeSkill_Panel_WithoutUnlock}) {
        if (auto* p = panel->get()) p->transform().SetLocalScale(engine::Vec3(0.0f));
    }
    SetShown(upgradeOrgan_PanelGlow, false);
    // The pulses are not in tweens_, so KillOwnTweens misses them; they are stopped through the
    // transform of each button.
    for (const engine::Ref<engine::GameObject> button :
         {earningButton, organButton, engine::Ref<engine::GameObject>(Element(skillButtons, 0))}) {
        if (auto* b = button.get()) {
            engine::Tweens::Kill(b->transform());
            b->transform().SetLocalScale(engine::Vec3(1.0f));
        }
    }
}

// Ended tweens are dropped first, so the list does not grow with every purchase. The returned
// reference points into the vector and holds only until the next Track or KillOwnTweens.
engine::Tween& CoinManager::Track(engine::Tween tween) {
    std::erase_if(tweens_, [](const engine::Tween& t) { return !t.IsActive(); });
    tween.SetOwner(*this);
    tweens_.push_back(std::move(tween));
    return tweens_.back();
}

// The call is tracked, so KillOwnTweens cancels it, and OnDestroy runs that too. This is what lets
// the callbacks capture this.
void CoinManager::After(float seconds, std::function<void()> fn) {
    Track(engine::Tweens::DelayedCall(seconds, std::move(fn)));
}

void CoinManager::KillOwnTweens() {
    // Taken out first: nothing is completed, but a kill must not see the list change.
    std::vector<engine::Tween> tweens = std::move(tweens_);
    // A moved-from vector is valid but its content is unspecified; clearing it makes sure that it
    // is empty.
    tweens_.clear();
    for (engine::Tween& t : tweens) t.Kill(false);
}

void CoinManager::PulseButton(const engine::Ref<engine::GameObject>& button) {
    if (auto* b = button.get()) {
        // A loop count of -1 repeats without end. Whoever stops the pulse must also set the scale
        // back to 1, as it can be caught anywhere up to 1.08.
        engine::Tweens::Scale(b->transform(), 1.08f, 0.3f)
            .SetLoops(-1, engine::LoopType::Yoyo)
            .SetEase(engine::Ease::InOutQuad);
    }
}

// ---- floating messages --------------------------------------------------------------------------

void CoinManager::DisableMessage() {
    FloatMessage(nullptr);
}

void CoinManager::DisableMessageForSkin(const std::string& message) {
    FloatMessage(&message);
}

// A null message keeps the template's own text. lastMessage is set on every path, so the text can
// be read even when nothing could be shown.
void CoinManager::FloatMessage(const std::string* message) {
    engine::Transform* canvas = mainCanvas.get();
    if (notEnoughCoinTemplate.empty() || !canvas ||
        !engine::Templates::Has(notEnoughCoinTemplate)) {
        lastMessage = message ? *message : std::string("Not enough coins");
        return;
    }
    engine::GameObject& clone = engine::Templates::Instantiate(notEnoughCoinTemplate, canvas);
    engine::Transform& t = clone.transform();
    t.SetLocalScale(engine::Vec3(1.0f));
    t.SetLocalEulerAngles(engine::Vec3(0.0f));
    // Over the button pressed last (the canvas centre when none is known).
    engine::Vec3 at(0.0f);
    // The clone is a child of the canvas, so the button's world position has to be converted to
    // canvas coordinates.
    if (auto* b = lastPressed.get()) at = canvas->InverseTransformPoint(b->transform().position());
    at.z = 0.0f;
    t.SetLocalPosition(at + engine::Vec3(0.0f, 120.0f, 0.0f));
    engine::ui::Text* text = nullptr;
    for (engine::ui::Text* label : clone.GetComponentsInChildren<engine::ui::Text>(true)) {
        // A label named "Message" wins wherever it stands in the list; without one the first label
        // found is used.
        if (!text || label->gameObject().name == "Message") text = label;
        if (label->gameObject().name == "Message") break;
    }
    if (message) {
        if (text) text->text = *message;
        if (t.childCount() > 0) t.GetChild(0)->gameObject().SetActive(false);
        // The text may have been that child: it stays shown.
        if (text) text->gameObject().SetActive(true);
    }
    lastMessage = text ? text->text : (message ? *message : std::string());
    // The text starts 120 above the button and ends 300 above it: with the button at y 50, it
    // rises from 170 to 350 in one second.
    engine::Tweens::LocalMoveY(t, at.y + 300.0f, 1.0f);
    auto* group = clone.GetComponent<engine::ui::CanvasGroup>();
    if (!group) group = &clone.AddComponent<engine::ui::CanvasGroup>();
    const engine::Ref<engine::GameObject> ref(clone);
    // The fade lasts as long as the rise, and the clone goes when it completes. It is not tracked,
    // so a purchase made meanwhile does not cut the message off.
    engine::ui::FadeCanvasGroup(*group, 0.0f, 1.0f).OnComplete([ref] {
        if (auto* g = ref.get()) engine::Destroy(*g);
    });
}

// ---- the level-2 lock ---------------------------------------------------------------------------

int CoinManager::CheckForSkillDisable() const {
    const SkillManager* skills = SkillManager::instance;
    if (!skills) return 0;
    const auto& limits = skills->skillBgInSkillPanelNumbers;
    // Finds the first limit above the current skill. With limits 3, 6 and 9, skill 2 gives group 0
    // and skill 3 gives group 1; a skill at or past the last limit gives 0 again.
    for (std::size_t i = 0; i < limits.size(); ++i)
        if (limits[i] > skills->currentSkillId) return static_cast<int>(i);
    return 0;
}

void CoinManager::LockForTutorial() {
    const GameManager* gm = GameManager::instance;
    auto lock = [](const std::vector<engine::Ref<engine::GameObject>>& buttons,
                   const engine::ui::SpritePtr& sprite) {
        engine::GameObject* b = Element(buttons, 0);
        if (!b) return;
        if (auto* image = b->GetComponent<engine::ui::Image>(); image && sprite)
            image->sprite = sprite;
        if (auto* s = b->GetComponent<engine::ui::Selectable>()) s->interactable = false;
    };
    // Only these two buttons are locked. The human button stays free, as its upgrade is what ends
    // the lock.
    lock(earningButtons, gm ? gm->disableSprite : nullptr);
    lock(skillButtons, gm ? At(gm->disableSpriteSkills, CheckForSkillDisable()) : nullptr);
    // While this is set, CheckAtEveryClick passes over both buttons; otherwise Look would make
    // them clickable again.
    tutorialLocked_ = true;
}

void CoinManager::CheckTutorialLock() {
    if (!tutorialLocked_) return;
    // The lock ends with the human upgrade: while it can be paid or watched it is fair.
    const bool canPay = IsOrganHandEnable();
    // A video button already shown counts even when no ad is ready at this moment.
    const bool canWatch =
        Constant::Get_UpgradeOrgan() < skinId && (IsRvShown(organRvButton) || VideoOffered());
    if (!canPay && !canWatch) ReleaseTutorialLock();
}

void CoinManager::ReleaseTutorialLock() {
    if (!tutorialLocked_) return;
    tutorialLocked_ = false;
    engine::Log::Info("Shop: the human upgrade can be neither paid nor watched; level 2 unlocked");
    GameManager* gm = GameManager::instance;
    if (gm) {
        SetShown(gm->gameplayInputSurface, true);
        SetShown(gm->swipeToContinue, true);
        SetClickable(gm->EnemyButton, true);
    }
    // With the flag cleared, this pass reaches the skill and earning buttons again and renews
    // their look. Its own lock check then returns at once, so the two methods do not call each
    // other endlessly.
    CheckAtEveryClick();
}
