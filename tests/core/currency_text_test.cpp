// Display texts of the three formatters, the saved text form and its parsing.
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include "core/IdleCurrency.h"
#include "core/IdleCurrencyExtension.h"
#include "core/IdleCurrencyFormatter.h"
#include "core/NumberText.h"

using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;
using MyCurrency::IdleCurrencyToExponentForm;
using MyCurrency::IdleCurrencyToLongString;
using MyCurrency::IdleCurrencyToShortString;

namespace {

// Gives 10^n as the pair (0.1, n + 1), the form the number constructor also reaches by dividing,
// so TenTo(9) is (0.1, 10). The two-argument constructor keeps the pair as given, which lets the
// tables reach 10^483, far beyond what a double can hold.
IdleCurrency TenTo(int n) {
    return IdleCurrency(0.1, n + 1);
}

struct TextCase {
    IdleCurrency value;
    const char* text;
};

// Switches the process to a comma-decimal locale for one test and back afterwards.
class CommaLocale {
  public:
    // Tries the names in order and keeps the first one that really uses a decimal comma.
    // Installing a named std::locale globally also sets the C locale, so both stream output and
    // localeconv see the change.
    CommaLocale() {
        // A null name only asks for the current setting and changes nothing.
        const char* old = std::setlocale(LC_ALL, nullptr);
        // The name is copied at once, because later setlocale calls may overwrite the buffer that
        // the returned pointer refers to.
        saved_ = old != nullptr ? old : "C";
        for (const char* name :
             {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8"}) {
            // std::locale throws for a name the machine does not have, and that just means trying
            // the next candidate.
            try {
                std::locale::global(std::locale(name));
            } catch (const std::runtime_error&) {
                continue;
            }
            if (std::strcmp(std::localeconv()->decimal_point, ",") == 0) {
                active_ = true;
                return;
            }
        }
        // An accepted locale without a decimal comma may still be installed at this point, so it
        // is undone here. active_ stays false and the test can skip.
        Restore();
    }
    ~CommaLocale() { Restore(); }
    bool Active() const { return active_; }

  private:
    // The order matters: installing the classic locale also resets the C locale to "C", so the
    // saved C name has to be put back after it, not before.
    void Restore() {
        std::locale::global(std::locale::classic());
        std::setlocale(LC_ALL, saved_.c_str());
    }
    std::string saved_;
    bool active_ = false;
};

// An independent "#.##" reference: printf's 15 significant digits, then half away from zero
// at the second decimal on that digit string.
std::string ReferenceHashPattern(double v) {
    if (v == 0) return "";
    char buf[64];
    // One digit, the point and 14 more digits make 15 significant ones. For 1234.5678 the buffer
    // holds "1.23456780000000e+03"; joining buf[0] with the 14 characters from buf + 2 skips the
    // point, and the number after the 'e' gives exp10 = 3.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    std::string digits;
    digits += buf[0];
    digits.append(buf + 2, 14);
    const int exp10 = std::atoi(std::strchr(buf, 'e') + 1);
    // Scale to hundredths as an exact decimal string: integer = digits / 10^(14 - exp10 - 2).
    const int drop = 14 - exp10 - 2;  // digits below the second decimal
    // q counts hundredths. With 1234.5678, drop is 14 - 3 - 2 = 9, the first 6 digits give 123456,
    // the next digit 7 rounds that up to 123457, and the text becomes "1234.57". When drop is
    // above 15 the value lies below 0.001 and q stays 0.
    std::uint64_t q = 0;
    // From 10^12 upwards the 15 digits end at or before the second decimal, so nothing is rounded
    // and only zeros are added.
    if (drop <= 0) {
        q = std::stoull(digits);
        for (int i = 0; i < -drop; ++i) q *= 10;
    } else if (drop <= 15) {
        // At drop = 15 no digit is kept and the first digit alone decides: 0.005 rounds to one
        // hundredth, 0.003 to none.
        const std::string keep = digits.substr(0, static_cast<std::size_t>(15 - drop));
        q = keep.empty() ? 0 : std::stoull(keep);
        const char next = digits[static_cast<std::size_t>(15 - drop)];
        // Rounding on the integer lets carries run through by themselves: 99999 hundredths become
        // 100000, so 999.995 reads "1000".
        if (next >= '5') ++q;
    }
    // Tested before the sign is written, so a tiny negative value gives an empty text and not a
    // lone minus.
    if (q == 0) return "";
    std::string out = v < 0 ? "-" : "";
    // A zero integer part is left out, which is why 0.5 reads ".5". A second decimal of zero is
    // dropped too, while a first one is kept: 50 hundredths give ".5", 7 give ".07".
    if (q / 100 > 0) out += std::to_string(q / 100);
    const unsigned frac = static_cast<unsigned>(q % 100);
    if (frac != 0) {
        out += '.';
        out += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0) out += static_cast<char>('0' + frac % 10);
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- short form

TEST(ShortForm, Table) {
    // The letter suffixes run in bands of 26, one for each factor of 1000. The band "aa" to "az"
    // spans 10^15 to 10^90, since 15 + 3 * 25 = 90, and the next starts at 10^93. After "fz" at
    // 10^480 the text changes to the exponent form. In the last row, 0.25 * 10^100 is 2.5 * 10^99,
    // two steps after "ba".
    const std::vector<TextCase> cases = {
        {IdleCurrency::Zero, "0"},
        {IdleCurrency(0.0005), "0"},
        {IdleCurrency(-5), "0"},  // negative without a suffix
        {IdleCurrency(0.5), ".5"},
        {IdleCurrency(0.003), ""},  // rounds to nothing at two decimals
        {IdleCurrency(0.005), ".01"},
        {IdleCurrency(999), "999"},
        {IdleCurrency(1000), "1K"},
        {IdleCurrency(1234), "1.23K"},
        {IdleCurrency(12345), "12.35K"},
        {IdleCurrency(0.5, 6), "500K"},
        {IdleCurrency(0.123456, 7), "1.23M"},
        {IdleCurrency(999.999), "1000"},  // rounding never moves to the next suffix
        {IdleCurrency(0.9999999, 6), "1000K"},
        {IdleCurrency(1.005), "1.01"},  // 1.00499999... in binary, 1.005 at 15 digits
        {IdleCurrency(2.675), "2.68"},
        {IdleCurrency(450.0, 0), "450"},
        {IdleCurrency(-0.5, 6), "-500K"},
        {TenTo(9), "1B"},
        {TenTo(12), "1T"},
        {TenTo(15), "1aa"},
        {TenTo(18), "1ab"},
        {TenTo(90), "1az"},
        {TenTo(93), "1ba"},
        {TenTo(168), "1bz"},
        {TenTo(171), "1ca"},
        {TenTo(246), "1cz"},
        {TenTo(249), "1da"},
        {TenTo(324), "1dz"},
        {TenTo(327), "1ea"},
        {TenTo(402), "1ez"},
        {TenTo(405), "1fa"},
        {TenTo(480), "1fz"},
        {TenTo(483), "1+e483"},
        {IdleCurrency(0.15, 484), "1.5+e483"},
        {IdleCurrency(0.25, 100), "2.5bc"},
    };
    const IdleCurrencyToShortString f;
    for (const TextCase& c : cases) {
        EXPECT_EQ(f.ToReadbleString(c.value), c.text) << c.value.Value() << "e" << c.value.Exp();
        EXPECT_EQ(c.value.ToString(), c.text) << "ToString uses the short form";
        EXPECT_EQ(c.value.ToStringInCurrency(), c.text);
    }
    EXPECT_EQ(f.PremitiveAlphapets[3], "T");
    EXPECT_EQ(f.FutureAlphapets[25], "z");
}

TEST(HashPattern, MatchesAnIndependentReference) {
    // The fast integer path must agree with digit-string rounding of printf's 15 digits,
    // including values just around the rounding points.
    std::mt19937_64 rng(12345);
    // Drawing the logarithm evenly gives each power of ten the same share of samples. The range
    // goes from 0.0001, where no digit is shown, to about 3162.
    std::uniform_real_distribution<double> logDist(-4.0, 3.5);
    std::vector<double> values;
    for (int i = 0; i < 200000; ++i) values.push_back(std::pow(10.0, logDist(rng)));
    // Each midpoint lies half a hundredth above a two-decimal value, such as 0.075. Its two
    // neighbouring doubles still print as the same 15 digits, so all three must round up alike,
    // here to ".08".
    for (int hundredths = 0; hundredths < 100000; hundredths += 7) {
        const double mid = (hundredths + 0.5) / 100.0;
        values.push_back(mid);
        values.push_back(std::nextafter(mid, 0.0));
        values.push_back(std::nextafter(mid, 2000.0));
    }
    for (double v : {0.001, 0.0009999999999999998, 0.1, 0.09999999999999999, 999.995, 999.994999,
                     99.995, 9.995, 1e-7, 12345.678, 1234567890123.456}) {
        values.push_back(v);
    }
    int mismatches = 0;
    for (double v : values) {
        std::string got;
        MyCurrency::text::AppendHashPattern(got, v, ".");
        const std::string want = ReferenceHashPattern(v);
        // The counter moves only when the texts differ, because the second condition is then
        // evaluated. All mismatches are counted but only the first ten are printed.
        if (got != want && ++mismatches <= 10) {
            ADD_FAILURE() << std::hexfloat << v << std::defaultfloat << " (" << v << "): got '"
                          << got << "', want '" << want << "'";
        }
    }
    EXPECT_EQ(mismatches, 0);
    // Beyond 15 digits the integer part is padded with zeros.
    std::string big;
    // The 18-digit number is first rounded to 15 digits, 123456789012346, and three zeros then
    // restore its size.
    MyCurrency::text::AppendHashPattern(big, 123456789012345680.0, ".");
    EXPECT_EQ(big, "123456789012346000");
    std::string huge;
    // The separator passed here must not appear, since there is no fraction.
    MyCurrency::text::AppendHashPattern(huge, 1e22, ",");
    EXPECT_EQ(huge, "1" + std::string(22, '0'));
    std::string neg;
    MyCurrency::text::AppendHashPattern(neg, -1234.5678, ".");
    EXPECT_EQ(neg, "-1234.57");
}

// ---------------------------------------------------------------- long and exponent forms

TEST(LongForm, Table) {
    const std::vector<TextCase> cases = {
        {IdleCurrency::Zero, "0"},
        {IdleCurrency(0.5), ".5"},
        {IdleCurrency(999), "999"},
        {IdleCurrency(1000), "1 Thousand"},
        {IdleCurrency(1500000), "1.5 Million"},
        {TenTo(9), "1 Billion"},
        {TenTo(12), "1 Trillion"},
        {TenTo(15), "1 Quadrillion"},
        {TenTo(153), "1 Quinragintillion"},  // the game's own spelling
        {TenTo(237), "1 Octoseptuagintillion"},
        {TenTo(240), "1 Novemseptuagintillion"},
        {TenTo(243), "1+e243"},
    };
    const IdleCurrencyToLongString f;
    for (const TextCase& c : cases) {
        EXPECT_EQ(f.ToReadbleString(c.value), c.text) << c.value.Value() << "e" << c.value.Exp();
        EXPECT_EQ(f.Formater(c.value), c.text);
    }
    // One name for each factor of 1000 from 10^15 to 10^240 makes (240 - 15) / 3 + 1 = 76 entries.
    // That is why the table above still has a name at 10^240 and falls back to the exponent form
    // at 10^243.
    EXPECT_EQ(f.FutureSuffixes.size(), 76u);
    EXPECT_EQ(f.PremitiveSuffixes[0], "Thousand");
}

TEST(ExponentForm, Table) {
    // Exponents appear in steps of three and only from 1000 on: 12345 is split into 12.345 and e3
    // before the two-decimal rounding gives 12.35.
    const std::vector<TextCase> cases = {
        {IdleCurrency::Zero, "0"},
        {IdleCurrency(0.0004), "0"},
        {IdleCurrency(999), "999"},
        {IdleCurrency(12345), "12.35+e3"},
        {IdleCurrency(0.123456, 7), "1.23+e6"},
        {TenTo(483), "1+e483"},
    };
    const IdleCurrencyToExponentForm f;
    for (const TextCase& c : cases) {
        EXPECT_EQ(f.ToReadbleString(c.value), c.text) << c.value.Value() << "e" << c.value.Exp();
    }
}

TEST(FormatterCulture, DisplayUsesTheCurrentDecimalSeparatorSaveDoesNot) {
    // This object must outlive all the expectations below. Its destructor puts the locale back,
    // also when the test leaves early through the skip.
    CommaLocale locale;
    if (!locale.Active()) GTEST_SKIP() << "no comma-decimal locale on this machine";
    EXPECT_EQ(IdleCurrency(1234).ToString(), "1,23K");
    EXPECT_EQ(IdleCurrency(0.5).ToString(), ",5");
    EXPECT_EQ(IdleCurrencyToLongString().ToReadbleString(IdleCurrency(1500000)), "1,5 Million");
    // The saved form and its parsing stay with the point.
    EXPECT_EQ(IdleCurrencyExtension::GetStringForSave(IdleCurrency(0.125, 3)), "0.125#3");
    // The comma is dropped as grouping even while the process uses it as the decimal sign, so the
    // amount is 1234.5 and not 1.2345.
    const IdleCurrency parsed =
        IdleCurrencyExtension::SetValueFromString("1,234.5#2", IdleCurrency::Zero);
    EXPECT_EQ(parsed.Value(), 1234.5);
    EXPECT_EQ(parsed.Exp(), 2);
    // IdleCurrency's own pair follows the locale: comma decimals, point grouping.
    EXPECT_EQ(IdleCurrency::GetStringForSave(IdleCurrency(0.125, 3)), "0,125#3");
    const IdleCurrency local = IdleCurrency::SetValueFromString("1.234,5#2", IdleCurrency::Zero);
    EXPECT_EQ(local.Value(), 1234.5);
    EXPECT_EQ(local.Exp(), 2);
}

TEST(CurrentCultureSaveForm, RoundTripInTheCLocale) {
    EXPECT_EQ(IdleCurrency::GetStringForSave(IdleCurrency(0.5, 3)), "0.5#3");
    const IdleCurrency back = IdleCurrency::SetValueFromString("0.5#3", IdleCurrency::Zero);
    EXPECT_TRUE(back.Equals(IdleCurrency(0.5, 3)));
    // A display text with a suffix is not a saved form, so the caller's fallback comes back
    // unchanged.
    EXPECT_TRUE(IdleCurrency::SetValueFromString("1.5K", IdleCurrency(7)).Equals(IdleCurrency(7)));
}

// ---------------------------------------------------------------- saved text form

TEST(SavedForm, Table) {
    // Mantissa and exponent are written as stored, without normalising: (450, 0) gives "450#0",
    // not "0.45#3". Fixed notation covers 0.0001 up to just below 10^15; smaller and larger
    // mantissas switch to an exponent of at least two digits.
    const std::vector<TextCase> cases = {
        {IdleCurrency(0.5, 3), "0.5#3"},
        {IdleCurrency::Zero, "0#0"},
        {IdleCurrency(1e-5, 0), "1E-05#0"},
        {IdleCurrency(0.0001, 0), "0.0001#0"},
        {IdleCurrency(0.00012345, 0), "0.00012345#0"},
        {IdleCurrency(123456789012345.0, 0), "123456789012345#0"},
        {IdleCurrency(1e15, 0), "1E+15#0"},
        {IdleCurrency(1.5e100, 0), "1.5E+100#0"},
        {IdleCurrency(0.1 + 0.2, 0), "0.3#0"},  // 15 digits, not the shortest round trip
        {IdleCurrency(1.0 / 3.0, 7), "0.333333333333333#7"},
        {IdleCurrency(-2.5, -4), "-2.5#-4"},
        {IdleCurrency(450.0, 0), "450#0"},
        {IdleCurrency(1.7976931348623157e308, 0), "1.79769313486232E+308#0"},
        {IdleCurrency(0.5, INT_MIN), "0.5#-2147483648"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(IdleCurrencyExtension::GetStringForSave(c.value), c.text);
    }
}

TEST(SavedForm, ParseTable) {
    // No row that parses yields this pair, so getting it back can only mean a refusal. Zero would
    // not do, because "0e99999" properly reads as zero.
    const IdleCurrency fallback(0.7, 77);
    struct Case {
        const char* text;
        bool parses;
        double m;
        int e;
    };
    // The part before the first '#' is the mantissa and the part after it the exponent, which is 0
    // when there is no '#'. In "  -1,234.5e2 #  7 " the outer blanks and the grouping comma go,
    // -1234.5 times 100 gives -123450, and the exponent is 7.
    const std::vector<Case> cases = {
        {"0.5#3", true, 0.5, 3},
        {"50", true, 50, 0},  // plain digits, as the mid-track reward passes
        {"1.5K", false, 0, 0},
        {"", false, 0, 0},
        {"#3", false, 0, 0},
        {"1#", false, 0, 0},
        {"1#2#3", true, 1, 2},  // further pieces ignored
        {"1#2#x", true, 1, 2},
        {"  -1,234.5e2 #  7 ", true, -123450, 7},
        {"\t+5\n#+3", true, 5, 3},
        {".5", true, 0.5, 0},
        {"5.", true, 5, 0},
        {"1,", true, 1, 0},
        {"1,,000", true, 1000, 0},
        {",5", false, 0, 0},     // grouping needs a digit before it
        {"1.2,5", false, 0, 0},  // and none after the point
        {".", false, 0, 0},
        {"- 5", false, 0, 0},
        {"--5", false, 0, 0},
        {"1e", false, 0, 0},
        {"1e+", false, 0, 0},
        {"2E-3", true, 0.002, 0},
        {"1e400#0", false, 0, 0},
        {"1e99999999999#0", false, 0, 0},
        {"1.7976931348623159e308", false, 0, 0},
        {"1.7976931348623157e308", true, 1.7976931348623157e308, 0},
        {"1e-400#1", true, 0, 1},  // too small reads as zero
        {"0e99999", true, 0, 0},
        {"NaN#0", false, 0, 0},
        {"Infinity", false, 0, 0},
        {"-Infinity#1", false, 0, 0},
        {"1#2147483647", true, 1, 2147483647},
        {"1#-2147483648", true, 1, INT_MIN},
        {"1#2147483648", false, 0, 0},
        {"1#3.0", false, 0, 0},  // the exponent is a plain int
        {"1#1,000", false, 0, 0},
        {"1# 3 ", true, 1, 3},
        {"1#- 3", false, 0, 0},
        {"0x10", false, 0, 0},
        {"1 000", false, 0, 0},
    };
    for (const Case& c : cases) {
        const IdleCurrency got = IdleCurrencyExtension::SetValueFromString(c.text, fallback);
        if (c.parses) {
            EXPECT_EQ(got.Value(), c.m) << '"' << c.text << '"';
            EXPECT_EQ(got.Exp(), c.e) << '"' << c.text << '"';
            // Negative zero equals zero in the comparison above, so the sign bit is checked
            // separately wherever zero is expected.
            EXPECT_FALSE(std::signbit(got.Value()) && c.m == 0) << '"' << c.text << '"';
        } else {
            // Equals compares the two stored fields, so another pair of the same amount would not
            // pass for the fallback.
            EXPECT_TRUE(got.Equals(fallback))
                << '"' << c.text << "\" gave (" << got.Value() << ", " << got.Exp() << ")";
        }
    }
    // The digits stay in the mantissa as (2500, 0), while IdleCurrency(2500) holds (0.25, 4). The
    // first check looks at the fields, the second at the amount.
    const IdleCurrency reward =
        IdleCurrencyExtension::ConvertStringToIdleCurrency("2500", fallback);
    EXPECT_TRUE(reward.Equals(IdleCurrency(2500.0, 0)));
    EXPECT_TRUE(reward == IdleCurrency(2500));
}

TEST(SavedForm, RoundTripKeepsFifteenDigits) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mant(0.1, 1.0);
    std::uniform_int_distribution<int> exp(-50, 5000);
    for (int i = 0; i < 20000; ++i) {
        const IdleCurrency v(mant(rng), exp(rng));
        const std::string text = IdleCurrencyExtension::GetStringForSave(v);
        // The fallback has a negative mantissa, which the generator cannot draw, so a failed parse
        // cannot pass as a correct result.
        const IdleCurrency back = IdleCurrencyExtension::SetValueFromString(text, IdleCurrency(-1));
        ASSERT_EQ(back.Exp(), v.Exp()) << text;
        // Fifteen decimals of a mantissa between 0.1 and 1 are off by at most 5e-16, which leaves
        // room within this tolerance.
        ASSERT_NEAR(back.Value(), v.Value(), 1e-15) << text;
        // Writing the read value again gives the same text.
        ASSERT_EQ(IdleCurrencyExtension::GetStringForSave(back), text);
    }
    // Values with few digits come back exactly.
    for (const IdleCurrency& v : {IdleCurrency(500), IdleCurrency(0.125, 9), IdleCurrency(1e-5, 2),
                                  IdleCurrency(-0.75, 3), IdleCurrency(0.12345, 5)}) {
        // Among these values, 1e-5 also takes the exponent notation through writing and reading.
        const std::string text = IdleCurrencyExtension::GetStringForSave(v);
        EXPECT_TRUE(IdleCurrencyExtension::SetValueFromString(text, IdleCurrency::Zero).Equals(v))
            << text;
    }
}
