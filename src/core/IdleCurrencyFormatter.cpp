/*
 * Turns an amount into display text in three styles that differ in the suffix alone: letters,
 * number words or a written exponent. Each Formater first lets CommonStart write the number and
 * hand back the display exponent, then picks a suffix from that exponent. The table lookups rely
 * on it being a multiple of 3, and exponents past the end of a table fall back to the "+e"
 * notation.
 */
#include "core/IdleCurrencyFormatter.h"

#include <charconv>

#include "core/NumberText.h"

namespace MyCurrency {
namespace {

// The start all three formatters share: the display form, "0" for tiny and negative amounts
// shown without a suffix, else the mantissa in the "#.##" pattern with the current locale's
// decimal separator. Returns false when the text is already final.
bool CommonStart(const IdleCurrency& value, text::TextBuffer& s, int& e) {
    // The suffix must come from the exponent of this display form, not from the one passed in:
    // (0.15, 4) is shown as 1.5 with exponent 3.
    const IdleCurrency d = IdleCurrency::Format(value);
    e = d.Exp();
    // A negative mantissa is also below 0.001, so one test covers both cases. It applies at
    // exponent 0 alone; e is already set by then, so the caller sees 0 on this path.
    if (e == 0 && d.Value() < 0.001) {
        s.Push('0');
        return false;
    }
    text::WriteHashPattern(s, d.Value(), text::CurrentDecimalSeparator());
    return true;
}

// Writes the exponent in decimal after "+e", as in "1.5+e3". to_chars adds no terminating zero, so
// the length is taken from the returned pointer.
void AppendExponent(text::TextBuffer& s, int e) {
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, e);
    s.Append("+e");
    s.Append(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

}  // namespace

// ---------------------------------------------------------------- short form

std::string IdleCurrencyToShortString::ToReadbleString(IdleCurrency idleCurrency) const {
    return Formater(idleCurrency);
}

// Exponents below 3 get no suffix, 3 to 12 take one entry of PremitiveAlphapets, 15 to 480 take
// two entries of FutureAlphapets, and from 483 on the exponent itself is written.
std::string IdleCurrencyToShortString::Formater(IdleCurrency idleCurrency) const {
    text::TextBuffer s;
    int e = 0;
    // CommonStart has to run first, since it fills e; the && guarantees that order and also stops
    // a final "0" from getting a suffix.
    if (CommonStart(idleCurrency, s, e) && e >= 3) {
        if (e <= 14) {
            // Exponents 3, 6, 9 and 12 map to indexes 0 to 3.
            s.Append(PremitiveAlphapets[static_cast<std::size_t>(e / 3 - 1)]);
        } else if (const int q = e - 15; q > 467) {
            // 467 is 6 x 78 - 1, so the first index below stays within 0 to 5. The last exponent
            // with letters is 480 (q = 465, indexes 5 and 25); 483 gives q = 468 and lands here.
            AppendExponent(s, e);
        } else {
            // A two-digit count in base 26: one step of the second entry is 3 in the exponent, and
            // 26 steps make 78, which moves the first entry on. Exponent 15 gives indexes 0 and 0,
            // 90 gives 0 and 25, 93 gives 1 and 0.
            s.Append(FutureAlphapets[static_cast<std::size_t>(q / 78)]);
            s.Append(FutureAlphapets[static_cast<std::size_t>((q % 78) / 3)]);
        }
    }
    return s.Str();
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

// Same steps as the short form, with one word per multiple of 3 and a space before it; the "+e"
// fallback follows the number directly.
std::string IdleCurrencyToLongString::Formater(IdleCurrency idleCurrency) const {
    text::TextBuffer s;
    int e = 0;
    if (CommonStart(idleCurrency, s, e) && e >= 3) {
        if (e <= 14) {
            s.Push(' ');
            s.Append(PremitiveSuffixes[static_cast<std::size_t>(e / 3 - 1)]);
        } else if (e - 15 > 225) {
            // The limit is tied to the length of FutureSuffixes: its 76 names cover offsets 0 to
            // 225, so exponent 240 takes the last one (index 75) and 243 is written as "+e243".
            // Adding or removing a name means changing 225 by 3.
            AppendExponent(s, e);
        } else {
            s.Push(' ');
            s.Append(FutureSuffixes[static_cast<std::size_t>((e - 15) / 3)]);
        }
    }
    return s.Str();
}

// ---------------------------------------------------------------- exponent form

IdleCurrencyToExponentForm::IdleCurrencyToExponentForm()
    : PremitiveSuffixes{"Thousand", "Million", "Billion", "Trillion"} {}

std::string IdleCurrencyToExponentForm::ToReadbleString(IdleCurrency idleCurrency) const {
    return Formater(idleCurrency);
}

std::string IdleCurrencyToExponentForm::Formater(IdleCurrency idleCurrency) const {
    text::TextBuffer s;
    int e = 0;
    // The exponent is written from the first thousand on: 1500 has the display form (1.5, 3) and
    // ends in "+e3", while 450 has exponent 0 and stays a bare number.
    if (CommonStart(idleCurrency, s, e) && e > 2) AppendExponent(s, e);
    return s.Str();
}

}  // namespace MyCurrency
