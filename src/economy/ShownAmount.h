#pragma once
// Amounts the shop and the reward meter make from the factors of data/economy.json. A factor is
// a float; widened as it stands, 0.3 would be 0.30000001192..., and a price would carry that
// noise into its save ("0.325000002980232#3"). So a factor is taken as the decimal the table
// wrote, and a new price or credit is the amount its display text shows, in normal form: what a
// player reads on a button is what is charged or paid.
// Amounts read from a save are never rounded here: an old save loads to the amount it holds.
#include "core/IdleCurrency.h"

namespace ShownAmount {

// The shortest decimal that reads back to the float (0.3f is 0.3).
double Factor(float f);
// The amount its display text shows ("714.03", "1.23K"), mantissa in [0.1, 1). Zero, negative
// and unusable amounts, and amounts too small to show any digit, come back unchanged.
MyCurrency::IdleCurrency AsShown(const MyCurrency::IdleCurrency& amount);
// amount x factor, as shown.
MyCurrency::IdleCurrency Times(const MyCurrency::IdleCurrency& amount, float factor);
// price + price x growth, as shown: the next price of an upgrade.
MyCurrency::IdleCurrency Grown(const MyCurrency::IdleCurrency& price, float growth);

}  // namespace ShownAmount
