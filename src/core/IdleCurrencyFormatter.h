#pragma once
// The display texts of IdleCurrency. IdleCurrency::ToString() uses the active formatter,
// an IdleCurrencyToShortString. Display texts are for showing only; the store keeps the saved
// text form of IdleCurrencyExtension.
#include <array>
#include <string>
#include <string_view>

#include "core/IdleCurrency.h"

namespace MyCurrency {

class IIdleCurrencyFormatter {
  public:
    constexpr IIdleCurrencyFormatter() = default;
    virtual ~IIdleCurrencyFormatter() = default;
    virtual std::string ToReadbleString(IdleCurrency idleCurrency) const = 0;
};

// Suffix letters: "K", "M", "B", "T", then two letters "aa" ... "fz", then "+e" and the
// exponent (1.5+e483).
class IdleCurrencyToShortString final : public IIdleCurrencyFormatter {
  public:
    constexpr IdleCurrencyToShortString()
        : PremitiveAlphapets{"K", "M", "B", "T"}, FutureAlphapets{"a", "b", "c", "d", "e", "f", "g",
                                                                  "h", "i", "j", "k", "l", "m", "n",
                                                                  "o", "p", "q", "r", "s", "t", "u",
                                                                  "v", "w", "x", "y", "z"} {}
    std::string ToReadbleString(IdleCurrency idleCurrency) const override;

    const std::array<std::string_view, 4> PremitiveAlphapets;
    const std::array<std::string_view, 26> FutureAlphapets;

  private:
    // Always the "#.##" pattern, the only one the game uses.
    std::string Formater(IdleCurrency idleCurrency) const;
};

// English number names: "1.5 Million", up to "Novemseptuagintillion" (10^240), then "+e".
class IdleCurrencyToLongString final : public IIdleCurrencyFormatter {
  public:
    IdleCurrencyToLongString();
    std::string ToReadbleString(IdleCurrency idleCurrency) const override;
    std::string Formater(IdleCurrency idleCurrency) const;

    const std::array<std::string_view, 4> PremitiveSuffixes;
    const std::array<std::string_view, 76> FutureSuffixes;
};

// Plain exponent: "12.35+e6".
class IdleCurrencyToExponentForm final : public IIdleCurrencyFormatter {
  public:
    IdleCurrencyToExponentForm();
    std::string ToReadbleString(IdleCurrency idleCurrency) const override;

    // Kept for parity with the long form; the exponent text does not use it.
    const std::array<std::string_view, 4> PremitiveSuffixes;

  private:
    std::string Formater(IdleCurrency idleCurrency) const;
};

}  // namespace MyCurrency
