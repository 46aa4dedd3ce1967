// New prices and credits: a data factor taken as the decimal the table wrote, and an amount
// brought to what its display text shows, in normal form.
#include <gtest/gtest.h>

#include "core/IdleCurrencyExtension.h"
#include "economy/ShownAmount.h"

namespace {

using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;

std::string Saved(const IdleCurrency& c) {
    return IdleCurrencyExtension::GetStringForSave(c);
}
IdleCurrency Read(const char* saved) {
    return IdleCurrencyExtension::SetValueFromString(saved, IdleCurrency(-1));
}

TEST(ShownAmountTest, FactorsAreTheDecimalsTheTableWrote) {
    EXPECT_EQ(ShownAmount::Factor(0.3f), 0.3);
    EXPECT_EQ(ShownAmount::Factor(1.3f), 1.3);
    EXPECT_EQ(ShownAmount::Factor(0.45f), 0.45);
    EXPECT_EQ(ShownAmount::Factor(2.0f), 2.0);
    EXPECT_NE(static_cast<double>(0.3f), 0.3) << "the noise this removes";
}

TEST(ShownAmountTest, AnAmountBecomesWhatItsLabelShowsInNormalForm) {
    struct Case {
        const char* amount;
        const char* shown;
    };
    const Case cases[] = {
        {"0.325000002980232#3", "0.325#3"},  // an old price's noise
        {"50#0", "0.5#2"},                   // a credit read from a number text
        {"0.714025#3", "0.71403#3"},         // 714.025 shows as 714.03
        {"0.1234567#7", "0.123#7"},          // 1.23M
        {"0.999996#3", "0.1#4"},             // 999.996 shows as 1000
        {"0.5#-1", "0.5#-1"},                // 0.05
        {"0.5#40", "0.5#40"},
        {"0.2#2", "0.2#2"},
        {"0#0", "0#0"},        // zero stays zero
        {"0.1#-5", "0.1#-5"},  // too small to show a digit: kept
    };
    for (const Case& c : cases) {
        const IdleCurrency shown = ShownAmount::AsShown(Read(c.amount));
        EXPECT_EQ(Saved(shown), c.shown) << c.amount;
    }
}

TEST(ShownAmountTest, PricesGrowByTheFactorAndStayClean) {
    // 250 at 30 % a purchase: 325, 422.5, 549.25, 714.025 shown 714.03, ...
    IdleCurrency price(250);
    std::vector<std::string> saved;
    for (int i = 0; i < 5; ++i) {
        price = ShownAmount::Grown(price, 0.3f);
        saved.push_back(Saved(price));
    }
    EXPECT_EQ(saved, (std::vector<std::string>{"0.325#3", "0.4225#3", "0.54925#3", "0.71403#3",
                                               "0.92824#3"}));
    EXPECT_EQ(Saved(ShownAmount::Times(IdleCurrency(20), 1.3f)), "0.26#2");
    EXPECT_EQ(Saved(ShownAmount::Times(IdleCurrency(100), 1.2f)), "0.12#3");
    // Big amounts keep what their suffix form shows: 123.456B grown by half is 185.18B.
    EXPECT_EQ(Saved(ShownAmount::Grown(IdleCurrency(0.123456, 12), 0.5f)), "0.18518#12");
}

}  // namespace
