#include "economy/CoinManager.h"

#include <nlohmann/json.hpp>

#include "core/GameTrace.h"
#include "core/IdleCurrencyExtension.h"
#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"

using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;

void CoinManager::Awake() {
    singleton_.Claim(*this);
    if (VantorInit::IsFeatureEnable(GameFeatureType::Feature_1)) {
        // The jump variant has no skill button: the other two move apart.
        if (auto* b = organButton.get()) {
            auto& r = engine::ui::RectOf(*b);
            r.anchoredPosition.x = -181.0f;
        }
        if (auto* b = earningButton.get()) {
            auto& r = engine::ui::RectOf(*b);
            r.anchoredPosition.x = 181.0f;
        }
    }
    mainCoins =
        IdleCurrencyExtension::LoadIdleCurrencyFromPreference(Constant::MAIN_COINS, mainCoins);
    organCollectionValue = IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
        Constant::ORGAN_COLLECTION_VALUE, organCollectionValue);
    upgradeOrganCollectionValue = IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
        Constant::UPGRADE_ORGAN_COLLECTION_VALUE, upgradeOrganCollectionValue);
    humanUpgradeCost = IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
        Constant::HUMAN_UPGRADE_COST, humanUpgradeCost);

    engine::Ref<CoinManager> self(this);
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
    SetPanelOrganAmount();
    SetPanelHumanAmount();
}

void CoinManager::OnDestroy() {
    singleton_.Release();
}

void CoinManager::OnApplicationQuit() {
    Constant::SaveMainCoins();
}

void CoinManager::UpdateCoins() {
    const std::string text = mainCoins.ToString();
    if (auto* t = coins.get()) t->text = text;
    if (auto* t = dummyCoins.get()) t->text = text;
}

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
    if (!IdleCurrencyExtension::TryParseUsable(reward, amount)) amount = IdleCurrency{};
    Credit(amount, "robot");
}

void CoinManager::DoneButtonClicked() {
    Credit(additionalValue, "done_button");
}

void CoinManager::Credit(const IdleCurrency& delta, std::string_view reason) {
    mainCoins += delta;
    Constant::SaveMainCoins();
    UpdateCoins();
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
        t->text = Constant::Get_UpgradeOrgan() >= skinId ? std::string("MAXED")
                                                         : humanUpgradeCost.ToString();
    }
}

void CoinManager::DisableEverything() {
    engine::Tweens::KillAll(false);
    GameManager* gm = GameManager::instance;
    if (gm) {
        if (auto* hint = gm->swipeToContinue.get()) hint->SetActive(false);
        if (auto* b = gm->EnemyButton.get()) {
            if (auto* button = b->GetComponent<engine::ui::Button>()) button->interactable = false;
        }
    }
    for (const auto* panel : {&upgradeEarning_Panel, &upgradeOrgan_Panel, &upgradeSkill_Panel,
                              &upgradeSkill_Panel_WithoutUnlock, &unlockedCharacter}) {
        if (auto* p = panel->get()) p->SetActive(false);
    }
    for (const auto* panel : {&upgradeEarning_Panel, &upgradePanel, &upgradeOrgan_Panel,
                              &upgradeSkill_Panel, &upgradeSkill_Panel_WithoutUnlock}) {
        if (auto* p = panel->get()) p->transform().SetLocalScale(engine::Vec3(0.0f));
    }
    for (const auto* button : {&earningButton, &organButton}) {
        if (auto* b = button->get()) {
            engine::Tweens::Kill(b->transform());
            b->transform().SetLocalScale(engine::Vec3(1.0f));
        }
    }
}

int CoinManager::CheckForSkillDisable() const {
    return 0;
}

void CoinManager::LockForTutorial() {
    const GameManager* gm = GameManager::instance;
    auto lock = [](const std::vector<engine::Ref<engine::GameObject>>& buttons,
                   const engine::ui::SpritePtr& sprite) {
        if (buttons.empty()) return;
        engine::GameObject* b = buttons[0].get();
        if (!b) return;
        if (auto* image = b->GetComponent<engine::ui::Image>(); image && sprite)
            image->sprite = sprite;
        if (auto* s = b->GetComponent<engine::ui::Selectable>()) s->interactable = false;
    };
    lock(earningButtons, gm ? gm->disableSprite : nullptr);
    const int skill = CheckForSkillDisable();
    engine::ui::SpritePtr skillSprite;
    if (gm && skill >= 0 && skill < static_cast<int>(gm->disableSpriteSkills.size()))
        skillSprite = gm->disableSpriteSkills[static_cast<std::size_t>(skill)];
    lock(skillButtons, skillSprite);
}
