#include "core/IdleCurrencyFormatter.h"

#include <charconv>

#include "core/NumberText.h"

namespace MyCurrency {
namespace {

// The start all three formatters share: the display form, "0" for tiny and negative amounts
// shown without a suffix, else the mantissa in the "#.##" pattern with the current locale's
// decimal separator. Returns false when the text is already final.
bool CommonStart(const IdleCurrency& value, std::string& s, int& e) {
    const IdleCurrency d = IdleCurrency::Format(value);
    e = d.Exp();
    if (e == 0 && d.Value() < 0.001) {
        s = "0";
        return false;
    }
    text::AppendHashPattern(s, d.Value(), text::CurrentDecimalSeparator());
    return true;
}

void AppendExponent(std::string& s, int e) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, e);
    s += "+e";
    s.append(buf, res.ptr);
}

}  // namespace

// ---------------------------------------------------------------- short form

IdleCurrencyToShortString::IdleCurrencyToShortString()
    : PremitiveAlphapets{"K", "M", "B", "T"},
      FutureAlphapets{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                      "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"} {}

std::string IdleCurrencyToShortString::ToReadbleString(IdleCurrency idleCurrency) const {
    return Formater(idleCurrency);
}

std::string IdleCurrencyToShortString::Formater(IdleCurrency idleCurrency) const {
    std::string s;
    int e = 0;
    if (!CommonStart(idleCurrency, s, e) || e < 3) return s;
    if (e <= 14) {
        s += PremitiveAlphapets[static_cast<std::size_t>(e / 3 - 1)];
        return s;
    }
    const int q = e - 15;
    if (q > 467) {
        AppendExponent(s, e);
        return s;
    }
    s += FutureAlphapets[static_cast<std::size_t>(q / 78)];
    s += FutureAlphapets[static_cast<std::size_t>((q % 78) / 3)];
    return s;
}

// ---------------------------------------------------------------- long form

IdleCurrencyToLongString::IdleCurrencyToLongString()
    : PremitiveSuffixes{"Thousand", "Million", "Billion", "Trillion"},
      FutureSuffixes{"Quadrillion",
                     "Quintillion",
                     "Sextillion",
                     "Septillion",
                     "Octillion",
                     "Nonillion",
                     "Decillion",
                     "Undecillion",
                     "Duodecillion",
                     "Tredecillion",
                     "Quattuordecillion",
                     "Quindecillion",
                     "Sexdecillion",
                     "Septendecillion",
                     "Octodecillion",
                     "Novemdecillion",
                     "Vigintillion",
                     "Unvigintillion",
                     "Duovigintillion",
                     "Trevigintillion",
                     "Quattuorvigintillion",
                     "Quinvigintillion",
                     "Sexvigintillion",
                     "Septenvigintillion",
                     "Octovigintillion",
                     "Novemvigintillion",
                     "Trigintillion",
                     "Untrigintillion",
                     "Duotrigintillion",
                     "Tretrigintillion",
                     "Quattuortrigintillion",
                     "Quintrigintillion",
                     "Sextrigintillion",
                     "Septentrigintillion",
                     "Octotrigintillion",
                     "Novemtrigintillion",
                     "Quadragintillion",
                     "Unquadragintillion",
                     "Duoquadragintillion",
                     "Trequadragintillion",
                     "Quattuorquadragintillion",
                     "Quinquadragintillion",
                     "Sexquadragintillion",
                     "Septenquadragintillion",
                     "Octaquadragintillion",
                     "Novemquadragintillion",
                     "Quinragintillion",
                     "Unquinquagintillion",
                     "Duoquinquagintillion",
                     "Trequinquagintillion",
                     "Quattuorquinquagintillion",
                     "Quinquinquagintillion",
                     "Sexquinquagintillion",
                     "Septenquinquagintillion",
                     "Octoquinquagintillion",
                     "Novemquinquagintillion",
                     "Sexagintillion",
                     "Unsexagintillion",
                     "Duosexagintillion",
                     "Tresexagintillion",
                     "Quattuorsexagintillion",
                     "Quinsexagintillion",
                     "Sexsexagintillion",
                     "Septsexagintillion",
                     "Octosexagintillion",
                     "Novemsexagintillion",
                     "Septuagintillion",
                     "Unseptuagintillion",
                     "Duoseptuagintillion",
                     "Treseptuagintillion",
                     "Quattuorseptuagintillion",
                     "Quinseptuagintillion",
                     "Sexseptuagintillion",
                     "Septseptuagintillion",
                     "Octoseptuagintillion",
                     "Novemseptuagintillion"} {}

std::string IdleCurrencyToLongString::ToReadbleString(IdleCurrency idleCurrency) const {
    return Formater(idleCurrency);
}

std::string IdleCurrencyToLongString::Formater(IdleCurrency idleCurrency) const {
    std::string s;
    int e = 0;
    if (!CommonStart(idleCurrency, s, e) || e < 3) return s;
    if (e <= 14) {
        s += ' ';
        s += PremitiveSuffixes[static_cast<std::size_t>(e / 3 - 1)];
        return s;
    }
    if (e - 15 > 225) {
        AppendExponent(s, e);
        return s;
    }
    s += ' ';
    s += FutureSuffixes[static_cast<std::size_t>((e - 15) / 3)];
    return s;
}

// ---------------------------------------------------------------- exponent form

IdleCurrencyToExponentForm::IdleCurrencyToExponentForm()
    : PremitiveSuffixes{"Thousand", "Million", "Billion", "Trillion"} {}

std::string IdleCurrencyToExponentForm::ToReadbleString(IdleCurrency idleCurrency) const {
    return Formater(idleCurrency);
}

std::string IdleCurrencyToExponentForm::Formater(IdleCurrency idleCurrency) const {
    std::string s;
    int e = 0;
    if (!CommonStart(idleCurrency, s, e) || e <= 2) return s;
    AppendExponent(s, e);
    return s;
}

}  // namespace MyCurrency
