/*
 * Checks that coin credits keep three things in step: the balance in CoinManager, the text stored
 * through Constant and the lines recorded by GameTrace. The fixture clears the preferences and
 * opens an in-memory trace, then a test builds a manager, calls its credit methods and reads the
 * results back. The variant and the preferences are shared statics, so they are reset on both
 * sides of a test. A test closes the trace before it parses the recorded lines.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/Constant.h"
#include "core/GameTrace.h"
#include "core/IdleCurrencyExtension.h"
#include "economy/CoinManager.h"
#include "engine/prefs/Preferences.h"
#include "engine/ui/Ui.h"
#include "flow/VantorInit.h"
#include "support/EngineFixture.h"

namespace {

using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;

// The lines recorded in memory (no file in the shared temp folder, whose disk can fill up).
std::vector<nlohmann::json> TraceLines() {
    // One JSON document is expected on each line. A malformed line makes parse throw, which fails
    // the calling test instead of dropping the line.
    std::vector<nlohmann::json> out;
    std::istringstream in(GameTrace::Recorded());
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line));
    return out;
}

class CoinCreditsTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Install(nullptr);
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        GameTrace::OpenInMemory();
    }
    void TearDown() override {
        GameTrace::Close();
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        engine::PlayerPrefs::Install(nullptr);
    }

    CoinManager& Build() {
        auto& go = engine::GameObject::Create("CoinManager");
        // Held inactive while the fields are filled, so that whatever runs on activation already
        // finds the label and both amounts.
        go.SetActive(false);
        auto& shop = go.AddComponent<CoinManager>();
        shop.coins = &engine::ui::CreateUiObject("Coins", nullptr).AddComponent<engine::ui::Text>();
        shop.organCollectionValue = IdleCurrency(20);
        shop.additionalValue = IdleCurrency(1000);
        go.SetActive(true);
        return shop;
    }

    static std::string Saved() { return Constant::Get_MainCoins(); }
    static std::string Form(double v) {
        return IdleCurrencyExtension::GetStringForSave(IdleCurrency(v));
    }
};

TEST_F(CoinCreditsTest, APlusGatePaysHalfTheEarningInTheControlVariantAndAllOfItInTheTapVariant) {
    struct Case {
        VarientTypes variant;
        double credit;
    };
    // The organ value is 20, so the three variants pay half (10), all (20) and nothing (0).
    const Case cases[] = {{VarientTypes::TurnBasedFightWithSkillAndButtonsFight, 10},
                          {VarientTypes::TapVariant, 20},
                          {VarientTypes::WithoutTurnBasedFightWithSwipeGestureAndWithoutSkills, 0}};
    double balance = 500;
    // Stored before Build, because the manager takes its opening balance from the saved value, as
    // the 500 asserted below shows.
    Constant::Set_MainCoins(IdleCurrency(balance));
    CoinManager& shop = Build();
    ASSERT_EQ(shop.mainCoins, IdleCurrency(500));
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.variant));
        VantorInit::variantType = c.variant;
        shop.UpdateCoinsWhenCollidingToPlusOrgans();
        // The expected balance carries over between cases: 500 becomes 510, then 530, and stays at
        // 530.
        balance += c.credit;
        EXPECT_EQ(shop.mainCoins, IdleCurrency(balance));
        // Saved at once in the saved text form, shown in the display form.
        EXPECT_EQ(Saved(), Form(balance));
        EXPECT_EQ(shop.coins->text, IdleCurrency(balance).ToString());
    }
    GameTrace::Close();
    const auto lines = TraceLines();
    // Three calls give three lines, so a credit of zero is recorded too.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["event"], "coins");
    EXPECT_EQ(lines[0]["delta"], Form(10));
    EXPECT_EQ(lines[0]["balance"], Form(510));
    EXPECT_EQ(lines[0]["reason"], "plus_gate");
    EXPECT_EQ(lines[1]["delta"], Form(20));
    EXPECT_EQ(lines[2]["delta"], Form(0));
}

TEST_F(CoinCreditsTest, EveryCreditIsSavedAndTracedSoTheTraceAddsUpToTheBalance) {
    CoinManager& shop = Build();
    shop.UpdateCoinsWhenCollidingToPlusOrgans();    // 10
    shop.UpdateCoinsWhenCollidingToRobot("35");     // 35
    shop.UpdateCoinsWhenCollidingToRobot("lots");   // does not parse: 0
    shop.UpdateCoinsWhenCollidingToRobot("");       // 0
    shop.UpdateCoinsWhenCollidingToRobot("1e999");  // no usable amount: 0
    shop.DoneButtonClicked();                       // 1000
    EXPECT_EQ(Saved(), Form(1045));

    GameTrace::Close();
    // No balance is saved beforehand, so the deltas alone must add up to it: 10 + 35 + 0 + 0 + 0 +
    // 1000 = 1045.
    IdleCurrency sum;
    std::vector<std::string> reasons, deltas;
    for (const auto& line : TraceLines()) {
        // Lines for other events carry no credit and must stay out of the sum.
        if (line["event"] != "coins") continue;
        sum += IdleCurrencyExtension::SetValueFromString(line["delta"].get<std::string>(), {});
        reasons.push_back(line["reason"]);
        deltas.push_back(line["delta"]);
        // Never a double: the saved text form.
        EXPECT_TRUE(line["balance"].is_string());
    }
    EXPECT_EQ(IdleCurrencyExtension::GetStringForSave(sum), Saved());
    EXPECT_EQ(reasons, (std::vector<std::string>{"plus_gate", "robot", "robot", "robot", "robot",
                                                 "done_button"}));
    // In the currency's normal form like every other amount ("35" reads as (35, 0)).
    EXPECT_EQ(deltas.at(1), "0.35#2");
}

TEST_F(CoinCreditsTest, TheBalanceIsSavedWhenTheAppQuits) {
    CoinManager& shop = Build();
    // Building the manager alone must not write the balance, or the check after quitting would
    // prove nothing.
    EXPECT_FALSE(Constant::HasKey_MainCoins());
    shop.mainCoins += IdleCurrency(250);  // the reward meter adds like this, then saves itself
    // The addition above went straight to the field, past the credit methods that save, so this
    // call has to do the saving.
    shop.OnApplicationQuit();
    EXPECT_EQ(Saved(), Form(250));
}

}  // namespace
