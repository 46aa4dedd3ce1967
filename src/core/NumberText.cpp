#include "core/NumberText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#if defined(__GLIBC__)
#include <langinfo.h>
#endif

namespace MyCurrency::text {
namespace {

constexpr bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value as 15 significant digits d0 d1 ... d14 and the decimal exponent of d0.
struct Digits15 {
    char d[16];
    int exp10;
    bool negative;
};

Digits15 ToDigits15(double value) {
    // "-d.dddddddddddddde-308" fits easily.
    char buf[40];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
    const char* p = buf;
    Digits15 out{};
    out.negative = (*p == '-');
    if (out.negative) ++p;
    out.d[0] = *p++;
    ++p;  // the point
    std::memcpy(out.d + 1, p, 14);
    p += 14;
    ++p;  // 'e'
    int exp = 0;
    std::from_chars(*p == '+' ? p + 1 : p, res.ptr, exp);
    out.exp10 = exp;
    return out;
}

std::string_view SpecialText(double value) {
    if (std::isnan(value)) return "NaN";
    return value > 0 ? "Infinity" : "-Infinity";
}

void AppendUnsigned(std::string& out, std::uint64_t v) {
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, res.ptr);
}

constexpr std::uint64_t kPow10U64[] = {1ULL,
                                       10ULL,
                                       100ULL,
                                       1000ULL,
                                       10000ULL,
                                       100000ULL,
                                       1000000ULL,
                                       10000000ULL,
                                       100000000ULL,
                                       1000000000ULL,
                                       10000000000ULL,
                                       100000000000ULL,
                                       1000000000000ULL,
                                       10000000000000ULL,
                                       100000000000000ULL,
                                       1000000000000000ULL,
                                       10000000000000000ULL,
                                       100000000000000000ULL};

constexpr double kInvPow10[] = {1e-0, 1e-1,  1e-2,  1e-3,  1e-4,  1e-5,  1e-6,  1e-7,  1e-8,
                                1e-9, 1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17};

// Writes value x 100 (a whole number, at most 100000) as "#.##" digits.
void WriteHundredths(TextBuffer& out, bool negative, std::uint64_t q,
                     std::string_view decimalSeparator) {
    if (q == 0) return;
    // Sign, up to four integer digits, separator, two decimals; a separator of several bytes
    // takes the slow way.
    char* p = decimalSeparator.size() == 1 ? out.Reserve(16) : nullptr;
    if (p == nullptr || q > 999999) {
        TextBuffer digits;
        if (negative) digits.Push('-');
        if (q >= 100) digits.Append(std::to_string(q / 100));
        if (q % 100 != 0) {
            digits.Append(decimalSeparator);
            digits.Push(static_cast<char>('0' + q % 100 / 10));
            if (q % 10 != 0) digits.Push(static_cast<char>('0' + q % 10));
        }
        out.Append(digits.View());
        return;
    }
    char* const start = p;
    *p = '-';
    p += negative ? 1 : 0;
    const auto whole = static_cast<unsigned>(q / 100);
    const auto frac = static_cast<unsigned>(q - static_cast<std::uint64_t>(whole) * 100);
    // Four digits packed in memory order, shifted so that only the significant ones lead; the
    // digit count varies from amount to amount, so no branch depends on it.
    const std::uint32_t packed = static_cast<std::uint32_t>('0' + whole / 1000 % 10) |
                                 static_cast<std::uint32_t>('0' + whole / 100 % 10) << 8 |
                                 static_cast<std::uint32_t>('0' + whole / 10 % 10) << 16 |
                                 static_cast<std::uint32_t>('0' + whole % 10) << 24;
    const unsigned count = (whole >= 1) + (whole >= 10) + (whole >= 100) + (whole >= 1000);
    const std::uint32_t lead = count == 0 ? 0 : packed >> (8 * (4 - count));
    std::memcpy(p, &lead, sizeof lead);
    p += count;
    if (frac != 0) {
        p[0] = decimalSeparator[0];
        p[1] = static_cast<char>('0' + frac / 10);
        p[2] = static_cast<char>('0' + frac % 10);
        p += frac % 10 != 0 ? 3 : 2;
    }
    out.Commit(static_cast<std::size_t>(p - start));
}

// "#.##" for 0.001 <= a < 1000, exactly, with integer arithmetic: the double is m / 2^s with a
// 53-bit m, so a x 10^k (k <= 17) fits in 128 bits and its rounding to 15 digits is exact.
bool TryHashPatternFast(TextBuffer& out, bool negative, double a,
                        std::string_view decimalSeparator) {
    if (!(a >= 0.001 && a < 1000.0)) return false;
    // Nearly always the hundredths of the plain product decide: a x 100 in doubles is off by
    // less than 2e-11 and the 15-digit form moves the value by at most 5e-11 there, so unless
    // the fraction lies within 1e-9 of one half both round the same way.
    {
        const double t = a * 100.0;
        const auto whole = static_cast<std::uint64_t>(t);
        const double frac = t - static_cast<double>(whole);
        if (std::fabs(frac - 0.5) > 1e-9) {  // one test, not two: frac is random
            WriteHundredths(out, negative, whole + (frac > 0.5 ? 1 : 0), decimalSeparator);
            return true;
        }
    }
    // Close to a half: decide on the exact 15-digit form.
    const auto bits = std::bit_cast<std::uint64_t>(a);
    const std::uint64_t mant = (bits & ((1ULL << 52) - 1)) | (1ULL << 52);
    const int shift = 1075 - static_cast<int>((bits >> 52) & 0x7ff);  // 43..62 here
    // Digits before the point, -2..3 (0.1, 0.01 and 0.001 as doubles lie just above the true
    // powers, so no double below them reaches the next digit count). Summed, not branched:
    // amounts come in random sizes.
    const int intDigits = (a >= 100.0) + (a >= 10.0) + (a >= 1.0) + (a >= 0.1) + (a >= 0.01) - 2;
    const int k = 15 - intDigits;  // decimals of the 15-digit form, 12..17
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mant) * kPow10U64[k];
    // Nearest 15-digit integer, ties to even as the digit generation does.
    auto n = static_cast<std::uint64_t>(scaled >> shift);
    const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    n += (rest > half || (rest == half && (n & 1) != 0)) ? 1 : 0;
    // value x 100 = n / 10^(13 - intDigits), rounded half away from zero. n < 2^53, so the
    // floating-point quotient is off by at most one; the remainder puts it right.
    const int j = 13 - intDigits;
    const auto div = static_cast<std::int64_t>(kPow10U64[j]);
    auto q = static_cast<std::int64_t>(static_cast<double>(n) * kInvPow10[j]);
    std::int64_t rem = static_cast<std::int64_t>(n) - q * div;
    if (rem < 0) {
        --q;
        rem += div;
    } else if (rem >= div) {
        ++q;
        rem -= div;
    }
    q += rem * 2 >= div ? 1 : 0;
    WriteHundredths(out, negative, static_cast<std::uint64_t>(q), decimalSeparator);
    return true;
}

}  // namespace

NumberSeparators NumberSeparators::Current() {
    const std::lconv* lc = std::localeconv();
    NumberSeparators s;
    s.decimal = (lc != nullptr && lc->decimal_point != nullptr && *lc->decimal_point != '\0')
                    ? lc->decimal_point
                    : ".";
    s.group = (lc != nullptr && lc->thousands_sep != nullptr && *lc->thousands_sep != '\0')
                  ? lc->thousands_sep
                  : ",";
    return s;
}

std::string_view CurrentDecimalSeparator() {
#if defined(__GLIBC__)
    // nl_langinfo reads the same LC_NUMERIC data as localeconv without filling a whole lconv.
    const char* radix = nl_langinfo(RADIXCHAR);
#else
    const std::lconv* lc = std::localeconv();
    const char* radix = lc != nullptr ? lc->decimal_point : nullptr;
#endif
    if (radix == nullptr || *radix == '\0') return ".";
    if (radix[1] == '\0') return {radix, 1};  // the usual single character, without strlen
    return radix;
}

void AppendGeneral15(std::string& out, double value, std::string_view decimalSeparator) {
    if (!std::isfinite(value)) {
        out += SpecialText(value);
        return;
    }
    Digits15 g = ToDigits15(value);
    if (g.negative) out += '-';
    if (value == 0.0) {
        out += '0';
        return;
    }
    int len = 15;
    while (len > 1 && g.d[len - 1] == '0') --len;
    const int x = g.exp10;
    if (x >= 15 || x <= -5) {
        out += g.d[0];
        if (len > 1) {
            out += decimalSeparator;
            out.append(g.d + 1, static_cast<std::size_t>(len - 1));
        }
        out += 'E';
        out += x < 0 ? '-' : '+';
        const int ax = x < 0 ? -x : x;
        if (ax < 10) out += '0';
        AppendUnsigned(out, static_cast<std::uint64_t>(ax));
        return;
    }
    if (x >= 0) {
        for (int i = 0; i <= x; ++i) out += i < len ? g.d[i] : '0';
        if (len > x + 1) {
            out += decimalSeparator;
            out.append(g.d + x + 1, static_cast<std::size_t>(len - x - 1));
        }
    } else {
        out += '0';
        out += decimalSeparator;
        out.append(static_cast<std::size_t>(-x - 1), '0');
        out.append(g.d, static_cast<std::size_t>(len));
    }
}

void WriteHashPattern(TextBuffer& out, double value, std::string_view decimalSeparator) {
    if (!std::isfinite(value)) {
        out.Append(SpecialText(value));
        return;
    }
    if (value == 0.0) return;
    const bool negative = value < 0.0;
    const double a = negative ? -value : value;
    if (TryHashPatternFast(out, negative, a, decimalSeparator)) return;

    // Any other size: round the 15 digits as a digit string.
    Digits15 g = ToDigits15(a);
    char* d = g.d;
    int intDigits = g.exp10 + 1;
    int len = 15;
    const int keep = intDigits + 2;  // digits up to the second decimal
    if (keep < len) {
        if (keep < 0) {
            len = 0;
        } else {
            const bool up = d[keep] >= '5';
            len = keep;
            if (up) {
                int i = len - 1;
                while (i >= 0 && d[i] == '9') d[i--] = '0';
                if (i >= 0) {
                    ++d[i];
                } else {
                    std::memmove(d + 1, d, static_cast<std::size_t>(len));
                    d[0] = '1';
                    ++len;
                    ++intDigits;
                }
            }
        }
    }
    const int minLen = intDigits > 0 ? intDigits : 0;
    while (len > minLen && d[len - 1] == '0') --len;
    if (len == 0) return;
    if (negative) out.Push('-');
    for (int i = 0; i < intDigits; ++i) out.Push(i < len ? d[i] : '0');
    if (len > intDigits) {
        out.Append(decimalSeparator);
        for (int j = intDigits; j < len; ++j) out.Push(j < 0 ? '0' : d[j]);
    }
}

void AppendHashPattern(std::string& out, double value, std::string_view decimalSeparator) {
    TextBuffer buf;
    WriteHashPattern(buf, value, decimalSeparator);
    out += buf.View();
}

bool ParseFloat(std::string_view s, const NumberSeparators& separators, double& out) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n && IsWhite(s[i])) ++i;
    // No white space between the sign and the digits.
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    std::string number;
    number.reserve(n + 8);
    if (negative) number += '-';
    bool intDigits = false;
    bool anyDigit = false;
    bool point = false;
    const std::string_view dec = separators.decimal;
    const std::string_view group = separators.group;
    while (i < n) {
        const char c = s[i];
        if (IsDigit(c)) {
            number += c;
            anyDigit = true;
            if (!point) intDigits = true;
            ++i;
        } else if (!point && !dec.empty() && s.substr(i).starts_with(dec)) {
            number += '.';
            point = true;
            i += dec.size();
        } else if (intDigits && !point && !group.empty() && s.substr(i).starts_with(group)) {
            i += group.size();
        } else {
            break;
        }
    }
    if (!anyDigit) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool expNegative = false;
        if (j < n && (s[j] == '+' || s[j] == '-')) {
            expNegative = s[j] == '-';
            ++j;
        }
        // An 'e' without digits is not an exponent, and then the text does not parse.
        if (j < n && IsDigit(s[j])) {
            int exp = 0;
            while (j < n && IsDigit(s[j])) {
                exp = exp * 10 + (s[j] - '0');
                ++j;
                if (exp > 1000) {  // far beyond any double either way
                    exp = 9999;
                    while (j < n && IsDigit(s[j])) ++j;
                }
            }
            number += 'e';
            if (expNegative) number += '-';
            number += std::to_string(exp);
            i = j;
        }
    }
    while (i < n && IsWhite(s[i])) ++i;
    if (i != n) return false;

    double v = 0.0;
    const char* first = number.data();
    const char* last = first + number.size();
    auto res = std::from_chars(first, last, v, std::chars_format::general);
    if (res.ptr != last) return false;
    if (res.ec == std::errc::result_out_of_range) {
        // Too small reads as zero; too large is an error. Tell them apart by the decimal
        // exponent of the first non-zero digit.
        long intCount = 0;
        long fracZeros = 0;
        long expPart = 0;
        bool seenPoint = false;
        bool found = false;
        for (const char* p = first; p < last; ++p) {
            const char c = *p;
            if (c == '-') continue;
            if (c == 'e') {
                std::from_chars(p + 1, last, expPart);
                break;
            }
            if (c == '.') {
                seenPoint = true;
            } else if (!seenPoint) {
                if (found || c != '0') {
                    found = true;
                    ++intCount;
                }
            } else if (!found) {
                if (c == '0') {
                    ++fracZeros;
                } else {
                    found = true;
                }
            }
        }
        const long magnitude = intCount > 0 ? intCount - 1 : -(fracZeros + 1);
        if (!found || magnitude + expPart < 0) {
            out = negative ? -0.0 : 0.0;
            return true;
        }
        return false;
    }
    if (res.ec != std::errc()) return false;
    out = v;
    return true;
}

bool ParseInt(std::string_view s, int& out) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n && IsWhite(s[i])) ++i;
    bool negative = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        ++i;
    }
    if (i >= n || !IsDigit(s[i])) return false;
    std::int64_t v = 0;
    constexpr std::int64_t kLimit = 2147483648LL;
    while (i < n && IsDigit(s[i])) {
        v = v * 10 + (s[i] - '0');
        if (v > kLimit) return false;
        ++i;
    }
    while (i < n && IsWhite(s[i])) ++i;
    if (i != n) return false;
    if (!negative && v == kLimit) return false;
    out = static_cast<int>(negative ? -v : v);
    return true;
}

std::string ShortestFloat(float value) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, res.ptr);
}

}  // namespace MyCurrency::text
