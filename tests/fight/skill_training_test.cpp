// Training the current skill with coins: refusals, prices, the bar, the ladder's advance and
// the pop-ups that follow a step.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "content/GameContent.h"
#include "core/Constant.h"
#include "core/IdleCurrencyExtension.h"
#include "economy/CoinManager.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/services/Services.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "fight/SkillData.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"
#include "support/EngineFixture.h"
#include "support/GameLevel.h"

using engine::GameObject;
using MyCurrency::IdleCurrency;

namespace {

class SkillTrainingTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        auto rec = std::make_unique<engine::RecordingAnalytics>();
        analytics = rec.get();
        engine::Services::Install(std::move(rec));
        content::RegisterResources();
    }
    void TearDown() override {
        engine::Services::Reset();
        engine::PlayerPrefs::Install(nullptr);
    }

    // The shop and the skill controller with the panels training touches; `counter` steps fill
    // a skill's bar.
    void Build(int counter = 4, int skills = 0) {
        GameObject& shopGo = GameObject::Create("CoinManager");
        shop = &shopGo.AddComponent<CoinManager>();
        shop->upgradePanel = GameObject::Create("UpgradePanel");
        shop->upgradeSkill_Panel = GameObject::Create("UpgradeSkill_Panel");
        shop->upgradeSkill_Panel_WithoutUnlock = GameObject::Create("UpgradeSkillWithoutUnlock");
        shop->unlockSkillImage_WithoutUnlock_FillImage =
            GameObject::Create("Fill").AddComponent<engine::ui::Image>();
        shop->unlockSkillName_WithoutUnlock_Pec =
            GameObject::Create("Pec").AddComponent<engine::ui::Text>();
        shop->unlockSkillName = GameObject::Create("Name").AddComponent<engine::ui::Text>();

        GameObject& go = GameObject::Create("SkillManager");
        go.SetActive(false);
        sm = &go.AddComponent<SkillManager>();
        SkillTable table = SkillTable::Load();
        table.data.counterAfterWhichNextSkillUnlocked = counter;
        if (skills > 0) {
            const auto n = static_cast<std::size_t>(skills);
            table.data.skillsSprite.resize(n);
            table.data.skillNames.resize(n);
        }
        sm->ApplyTable(table);
        sm->coinManager = *shop;
        sm->powerBar = GameObject::Create("PowerBar").AddComponent<engine::ui::Slider>();
        sm->powerBar->SetMaxValue(100.0f);
        sm->panelSkillAmount = GameObject::Create("Amount").AddComponent<engine::ui::Text>();
        sm->newSkillUnlockText = GameObject::Create("Unlock").AddComponent<engine::ui::Text>();
        sm->skillButtonDamageText = GameObject::Create("Damage").AddComponent<engine::ui::Text>();
        GameObject& button = GameObject::Create("SkillButton");
        button.AddComponent<engine::ui::Button>();
        sm->skillButton = button;
        go.SetActive(true);
        Frames(1);
    }

    void Coins(double amount) { shop->mainCoins = IdleCurrency(amount); }

    double SavedPrice() const {
        return MyCurrency::IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
                   Constant::NEW_VALUE_FOR_NEW_UPDATE, IdleCurrency(-1))
            .RealValue();
    }

    engine::RecordingAnalytics* analytics = nullptr;
    CoinManager* shop = nullptr;
    SkillManager* sm = nullptr;
};

TEST_F(SkillTrainingTest, RefusedUntilTheFirstRobotIsBeaten) {
    Build();
    Coins(1e6);
    // A fresh install: skill 0 owned, skill 1 trained, the initial price.
    EXPECT_EQ(Constant::Get_Skill(0), 2);
    EXPECT_EQ(Constant::Get_Skill(1), 1);
    EXPECT_DOUBLE_EQ(sm->nextValueForNewUpdate.RealValue(),
                     sm->skillData.costForInitialSkill.RealValue());
    sm->UpgradeSkillsClicked();
    EXPECT_EQ(shop->lastMessage, "Defeat first enemy!!");
    EXPECT_EQ(Constant::Get_CurrentSkillUpgradeNumber(), 0);
    EXPECT_TRUE(analytics->events.empty());

    // Round 1 opens it as well as a later robot.
    Constant::Set_EnemyRound(1);
    shop->lastMessage.clear();
    sm->UpgradeSkillsClicked();
    EXPECT_EQ(shop->lastMessage, "");
    EXPECT_EQ(Constant::Get_CurrentSkillUpgradeNumber(), 1);
}

TEST_F(SkillTrainingTest, EachStepRaisesThePriceByFifteenPercentAndPays) {
    Constant::Set_CurrentPlayerId(1);
    Constant::Set_NewValueForNewUpgrade(IdleCurrency(100));
    Build();
    Coins(1000);
    sm->UpgradeSkillsClicked();
    EXPECT_DOUBLE_EQ(sm->nextValueForNewUpdate.RealValue(), 115.0);
    EXPECT_DOUBLE_EQ(SavedPrice(), 115.0);
    EXPECT_DOUBLE_EQ(shop->mainCoins.RealValue(), 900.0);
    EXPECT_EQ(sm->panelSkillAmount->text, IdleCurrency(115).ToString());
    sm->UpgradeSkillsClicked();
    EXPECT_DOUBLE_EQ(sm->nextValueForNewUpdate.RealValue(), 132.25);
    EXPECT_DOUBLE_EQ(shop->mainCoins.RealValue(), 785.0);
    EXPECT_EQ(Constant::Get_MainCoins(), IdleCurrency::GetStringForSave(shop->mainCoins));
    EXPECT_EQ(analytics->Names(),
              (std::vector<std::string>{"Upgrade:Skills:Clicked", "Upgrade:Skills:Clicked"}));

    // Not enough coins: the shop's message, nothing bought.
    Coins(100);
    engine::Log::Clear();
    sm->UpgradeSkillsClicked();
    EXPECT_EQ(shop->lastMessage, "Not enough coins");
    EXPECT_TRUE(engine::Log::Contains("Don't have enough coins"));
    EXPECT_EQ(Constant::Get_CurrentSkillUpgradeNumber(), 2);
    EXPECT_DOUBLE_EQ(shop->mainCoins.RealValue(), 100.0);
}

TEST_F(SkillTrainingTest, AFullBarUnlocksTheNextSkillAndRestartsTheBar) {
    Constant::Set_CurrentPlayerId(1);
    Build(4);
    Coins(1e9);
    std::vector<float> bars;
    for (int i = 0; i < 3; ++i) {
        sm->UpgradeSkillsClicked();
        bars.push_back(sm->powerBar->value());
    }
    EXPECT_EQ(bars, (std::vector<float>{25.0f, 50.0f, 75.0f}));
    EXPECT_EQ(Constant::Get_Skill(1), 1);

    // The pop-up of a step that did not fill the bar opens a quarter second later and shows
    // the bar filling towards its value.
    Frames(10);
    EXPECT_TRUE(shop->upgradeSkill_Panel_WithoutUnlock->activeSelf());
    EXPECT_TRUE(sm->fillImageBar);
    Frames(60);
    EXPECT_NEAR(shop->unlockSkillImage_WithoutUnlock_FillImage->fillAmount(), 0.75f, 0.02f);
    EXPECT_EQ(shop->unlockSkillName_WithoutUnlock_Pec->text, "75%");

    sm->UpgradeSkillsClicked();
    // The fourth step fills it: skill 1 is owned, skill 2 trained from 0.
    EXPECT_EQ(Constant::Get_Skill(1), 2);
    EXPECT_EQ(Constant::Get_Skill(2), 1);
    EXPECT_EQ(sm->CheckSkill(), 2);
    EXPECT_EQ(Constant::Get_CurrentSkillUpgradeNumber(), 0);
    EXPECT_FLOAT_EQ(sm->powerBar->value(), 0.0f);
    EXPECT_EQ(analytics->Names().back(), "Upgrade:Skills:Unlock:skill_2");
    // The new skill's pop-up names it.
    Frames(10);
    EXPECT_TRUE(shop->upgradeSkill_Panel->activeSelf());
    EXPECT_EQ(shop->unlockSkillName->text, sm->skillData.skillNames[2]);
}

TEST_F(SkillTrainingTest, TheLastSkillMaxesOut) {
    Constant::Set_CurrentPlayerId(1);
    Build(2, 2);  // two skills: skill 1 is the last one
    Coins(1e9);
    sm->UpgradeSkillsClicked();
    sm->UpgradeSkillsClicked();
    EXPECT_EQ(sm->newSkillUnlockText->text, "MAXED");
    EXPECT_EQ(sm->panelSkillAmount->text, "MAXED");
    EXPECT_EQ(Constant::Get_Skill(1), 1);  // nothing left to unlock
    const double coins = shop->mainCoins.RealValue();
    sm->UpgradeSkillsClicked();
    EXPECT_EQ(shop->lastMessage, "Max upgrade!!");
    EXPECT_DOUBLE_EQ(shop->mainCoins.RealValue(), coins);
    EXPECT_EQ(Constant::Get_CurrentSkillUpgradeNumber(), 2);
    // A rewarded step is refused silently too.
    sm->UpgradeSkillsClicked_RewardVideoDone();
    EXPECT_EQ(Constant::Get_CurrentSkillUpgradeNumber(), 2);
}

// The shop's skill button in the real game scene trains the skill and pays for it.
TEST(SkillTrainingInTheGame, TheShopsSkillButtonTrainsOnceTheFirstRobotIsBeaten) {
    struct Case {
        int robot;
        IdleCurrency balance;
    };
    // The last: a balance so large that the price does not change it, as after a long game;
    // the step is still a purchase.
    for (const Case& c : {Case{0, IdleCurrency(100000)}, Case{1, IdleCurrency(100000)},
                          Case{1, IdleCurrency(0.35, 111)}}) {
        const int robot = c.robot;
        SCOPED_TRACE(MyCurrency::IdleCurrencyExtension::GetStringForSave(c.balance));
        testing_support::GameLevel level(3, [c] {
            Constant::Set_FirstTime(0);
            Constant::Set_CurrentPlayerId(c.robot);
            Constant::Set_MainCoins(c.balance);
        });
        CoinManager& shop = *CoinManager::instance;
        SkillManager& skills = *SkillManager::instance;
        level.Frames(5);
        const IdleCurrency price = skills.nextValueForNewUpdate;
        const IdleCurrency before = shop.mainCoins;
        auto* button = shop.skillButtons.at(0)->GetComponent<engine::ui::Button>();
        ASSERT_NE(button, nullptr);
        button->Click();
        if (robot == 0) {
            EXPECT_EQ(shop.lastMessage, "Defeat first enemy!!");
            EXPECT_EQ(Constant::Get_CurrentSkillUpgradeNumber(), 0);
            EXPECT_TRUE(level.Events("purchase").empty());
            continue;
        }
        EXPECT_EQ(Constant::Get_CurrentSkillUpgradeNumber(), 1);
        EXPECT_DOUBLE_EQ(shop.mainCoins.RealValue(), (before - price).RealValue());
        const auto purchases = level.Events("purchase");
        ASSERT_EQ(purchases.size(), 1u);
        EXPECT_EQ(purchases[0]["kind"], "skill");
        EXPECT_EQ(purchases[0]["price"],
                  MyCurrency::IdleCurrencyExtension::GetStringForSave(price));
        EXPECT_EQ(purchases[0]["balance"], Constant::Get_MainCoins());
        // The training pop-up opens a quarter second later with the bar at 25 %.
        level.Frames(10);
        EXPECT_TRUE(shop.upgradeSkill_Panel_WithoutUnlock->activeInHierarchy());
        level.Frames(45);
        EXPECT_EQ(shop.unlockSkillName_WithoutUnlock_Pec->text, "25%");
        // Three seconds on it shrinks away and the start screen is back.
        level.Frames(75);
        EXPECT_NEAR(shop.upgradeSkill_Panel_WithoutUnlock->transform().localScale().x, 0.0f, 1e-4f);
        EXPECT_TRUE(level.gm().player->gameObject().activeSelf());
        EXPECT_TRUE(level.gm().swipeToContinue->activeSelf());
    }
}

}  // namespace
