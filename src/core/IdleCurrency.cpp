#include "core/IdleCurrency.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>

#include "core/IdleCurrencyFormatter.h"
#include "core/NumberText.h"

namespace MyCurrency {
namespace {

// Exact powers of ten; every one up to 10^22 is a double without rounding.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double Pow10(long e) {
    if (e >= 0 && e <= 22) return kPow10[e];
    return std::pow(10.0, static_cast<double>(e));
}

int CheckedExp(std::int64_t e) {
    if (e > INT_MAX || e < INT_MIN) {
        throw std::overflow_error("IdleCurrency: the exponent leaves the int range");
    }
    return static_cast<int>(e);
}

// The normalising rule on a positive finite mantissa.
IdleCurrency Normalised(double m, std::int64_t e) {
    if (m >= 1.0) {
        do {
            m = m / 10.0;
            ++e;
        } while (m >= 1.0);
    } else if (m < 0.1) {
        do {
            m = m * 10.0;
            --e;
        } while (m < 0.1);
    }
    return IdleCurrency(m, CheckedExp(e));
}

// An operand brought to [0.1, 1) by magnitude, sign kept. Used only to redo an operation whose
// raw mantissa left the double range; values in normal form never need it.
IdleCurrency Rescaled(const IdleCurrency& x) {
    const double m = x.Value();
    if (m == 0.0 || !std::isfinite(m)) return x;
    const IdleCurrency r = Normalised(std::fabs(m), x.Exp());
    return m < 0.0 ? IdleCurrency(-r.Value(), r.Exp()) : r;
}

bool NeedsRescale(const IdleCurrency& x) {
    const double m = std::fabs(x.Value());
    return m != 0.0 && std::isfinite(m) && (m >= 1.0 || m < 0.1);
}

[[noreturn]] void ThrowNotFinite() {
    throw std::overflow_error("IdleCurrency: the mantissa is not a finite number");
}

bool SameSignNonZero(double a, double b) {
    return (a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0);
}

// Range test of the integer conversions: the bounds themselves pass; NaN fails.
double CheckedReal(const IdleCurrency& c, double lo, double hi, const char* type) {
    const double v = c.RealValue();
    if (!(v >= lo && v <= hi)) {
        throw std::overflow_error(std::string("IdleCurrency: value out of range for ") + type);
    }
    return std::trunc(v);
}

// The display form of a value in normal form with exponent 6 or more, the common case, by the
// same floating-point operations as the general steps of Format but without data-dependent
// branches (comparisons and formatters run it on every amount). For m in [0.1, 1), step 2 runs
// exactly three times and ends in [100, 1000); then r = e mod 3 decides alone whether the
// mantissa reaches 1000 (r = 1 or 2) or not (r = 0, where both factors are 1).
inline bool DisplayFormOfNormal(double m, int e, IdleCurrency& out) {
    if (!IdleCurrency(m, e).IsNormalFrom6()) return false;
    static constexpr double kUp[3] = {1.0, 10.0, 100.0};
    static constexpr double kDown[3] = {1.0, 1000.0, 1000.0};
    static constexpr int kExpStep[3] = {0, 2, 1};  // -r, +3 when it reached 1000
    m = m * 10.0;
    m = m * 10.0;
    m = m * 10.0;
    e -= 3;
    const int r = e % 3;
    m = (m * kUp[r]) / kDown[r];
    out = IdleCurrency(m, e + kExpStep[r]);
    return true;
}

// The display form with a canonical zero and a mantissa of at least 1 when the exponent is 3:
// identical to the display form for every value in normal form, and it makes values with a
// mantissa far below 0.1 (only ever built by hand or read from text) order correctly.
IdleCurrency OrderingForm(const IdleCurrency& a) {
    IdleCurrency d = IdleCurrency::Format(a);
    if (d.Exp() == 3 && d.Value() < 1.0) d = IdleCurrency::Format(d);
    return d;
}

int CompareDoubles(double a, double b) {
    return (a > b) - (a < b);
}

}  // namespace

// ---------------------------------------------------------------- construction

IdleCurrency IdleCurrency::Scaled(double x) {
    if (std::isinf(x) && x > 0) {
        throw std::overflow_error("IdleCurrency: cannot scale an infinite number");
    }
    int n = 0;
    while (x >= 1.0) {
        x = x / 10.0;
        ++n;
    }
    return IdleCurrency(x, n);
}

namespace {
// Made before any code runs (constant initialisation), so no first-use check on every text.
constinit const IdleCurrencyToShortString kShortFormatter;
}  // namespace

const IIdleCurrencyFormatter& IdleCurrency::currencyFormatter() {
    return kShortFormatter;
}

// ---------------------------------------------------------------- conversions out

double IdleCurrency::RealValue() const {
    if (m_exp > 307) return std::numeric_limits<double>::max();
    return Pow10(m_exp) * m_value;
}

IdleCurrency::operator std::uint8_t() const {
    if (m_value == 0.0) return 0;
    return static_cast<std::uint8_t>(CheckedReal(*this, 0.0, 255.0, "byte"));
}

IdleCurrency::operator char16_t() const {
    if (m_value == 0.0) return 0;
    return static_cast<char16_t>(CheckedReal(*this, 0.0, 65535.0, "char"));
}

IdleCurrency::operator std::uint16_t() const {
    if (m_value == 0.0) return 0;
    return static_cast<std::uint16_t>(CheckedReal(*this, 0.0, 65535.0, "ushort"));
}

IdleCurrency::operator std::int16_t() const {
    if (m_value == 0.0) return 0;
    return static_cast<std::int16_t>(CheckedReal(*this, -32768.0, 32767.0, "short"));
}

IdleCurrency::operator std::int32_t() const {
    if (m_value == 0.0) return 0;
    return static_cast<std::int32_t>(CheckedReal(*this, -2147483648.0, 2147483647.0, "int"));
}

IdleCurrency::operator std::int64_t() const {
    if (m_value == 0.0) return 0;
    constexpr double kTwo63 = 9223372036854775808.0;
    const double v = CheckedReal(*this, -kTwo63, kTwo63, "long");
    // 2^63 itself passes the range test but has no int64 value: it saturates.
    if (v >= kTwo63) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(v);
}

IdleCurrency::operator std::uint32_t() const {
    if (m_value == 0.0) return 0;
    return static_cast<std::uint32_t>(CheckedReal(*this, 0.0, 4294967295.0, "uint"));
}

IdleCurrency::operator std::uint64_t() const {
    // No zero shortcut here: a zero mantissa with an exponent above 307 fails the range test.
    constexpr double kTwo64 = 18446744073709551616.0;
    const double v = CheckedReal(*this, 0.0, kTwo64, "ulong");
    if (v >= kTwo64) return std::numeric_limits<std::uint64_t>::max();
    return static_cast<std::uint64_t>(v);
}

IdleCurrency::operator float() const {
    if (m_value == 0.0) return 0.0f;
    if (m_exp >= 38) throw std::overflow_error("IdleCurrency: value out of range for float");
    const double v = RealValue();
    // A mantissa outside [0.1, 1) can still leave the float range below exponent 38.
    if (std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())) {
        throw std::overflow_error("IdleCurrency: value out of range for float");
    }
    return static_cast<float>(v);
}

IdleCurrency::operator double() const {
    if (m_value == 0.0) return 0.0;
    if (m_exp >= 308) throw std::overflow_error("IdleCurrency: value out of range for double");
    const double v = RealValue();
    if (std::isinf(v)) throw std::overflow_error("IdleCurrency: value out of range for double");
    return v;
}

// ---------------------------------------------------------------- arithmetic

IdleCurrency IdleCurrency::AddWithin16(const IdleCurrency& a, const IdleCurrency& b,
                                       const IdleCurrency& large, const IdleCurrency& small) {
    // With equal exponents this is a.m + b.m: division by 10^0 changes nothing and addition
    // commutes.
    const std::int64_t d = static_cast<std::int64_t>(large.m_exp) - small.m_exp;
    double m = small.m_value / kPow10[d] + large.m_value;
    std::int64_t e = large.m_exp;
    if (m <= 0.0) return Zero;
    if (std::isnan(m)) return IdleCurrency(m, CheckedExp(e));
    if (std::isinf(m)) {
        // Two mantissas far above 1 (built by hand or read from text) overflowed the double.
        if (!NeedsRescale(a) && !NeedsRescale(b)) ThrowNotFinite();
        return Add(Rescaled(a), Rescaled(b));
    }
    // The first step of normalising, without a branch: the sum of two normal mantissas needs
    // at most this one division.
    static constexpr double kDivisor[2] = {1.0, 10.0};
    const auto high = static_cast<std::size_t>(m >= 1.0);
    m = m / kDivisor[high];
    e += static_cast<std::int64_t>(high);
    return Normalised(m, e);
}

IdleCurrency IdleCurrency::Subtract(const IdleCurrency& a, const IdleCurrency& b) {
    IdleCurrency negated = b;
    negated.Negate();
    return Add(a, negated);
}

IdleCurrency IdleCurrency::Multiply(const IdleCurrency& a, const IdleCurrency& b) {
    const double m = a.m_value * b.m_value;
    if (m <= 0.0) {
        // A product that only underflowed the double is redone on rescaled operands.
        if (m == 0.0 && SameSignNonZero(a.m_value, b.m_value) &&
            (NeedsRescale(a) || NeedsRescale(b))) {
            return Multiply(Rescaled(a), Rescaled(b));
        }
        return Zero;
    }
    std::int64_t e = static_cast<std::int64_t>(a.m_exp) + b.m_exp;
    if (std::isnan(m)) return IdleCurrency(m, CheckedExp(e));
    if (std::isinf(m)) {
        if (!NeedsRescale(a) && !NeedsRescale(b)) ThrowNotFinite();
        return Multiply(Rescaled(a), Rescaled(b));
    }
    // The first step of normalising, without a branch: the product of two normal mantissas
    // needs at most this one multiplication.
    static constexpr double kFactor[2] = {1.0, 10.0};
    const auto low = static_cast<std::size_t>(m < 0.1);
    const double scaled = m * kFactor[low];
    e -= static_cast<std::int64_t>(low);
    return Normalised(scaled, e);
}

IdleCurrency IdleCurrency::Divide(const IdleCurrency& a, const IdleCurrency& b) {
    if (Compare(b, Zero) == 0) throw DivideByZeroError("IdleCurrency: division by zero");
    const double m = a.m_value / b.m_value;
    if (m <= 0.0) {
        if (m == 0.0 && SameSignNonZero(a.m_value, b.m_value) &&
            (NeedsRescale(a) || NeedsRescale(b))) {
            return Divide(Rescaled(a), Rescaled(b));
        }
        return Zero;
    }
    const std::int64_t e = static_cast<std::int64_t>(a.m_exp) - b.m_exp;
    if (std::isnan(m)) return IdleCurrency(m, CheckedExp(e));
    if (std::isinf(m)) {
        if (!NeedsRescale(a) && !NeedsRescale(b)) ThrowNotFinite();
        return Divide(Rescaled(a), Rescaled(b));
    }
    return Normalised(m, e);
}

IdleCurrency IdleCurrency::Abs(const IdleCurrency& value) {
    return IdleCurrency(std::fabs(value.m_value), value.m_exp);
}

// ---------------------------------------------------------------- ordering

int IdleCurrency::CompareDisplayForms(const IdleCurrency& left, const IdleCurrency& right) {
    if (left.IsNormalFrom6() && right.IsNormalFrom6() &&
        DisplayExpOfNormal(left.m_exp) == DisplayExpOfNormal(right.m_exp)) {
        IdleCurrency lf;
        IdleCurrency rf;
        DisplayFormOfNormal(left.m_value, left.m_exp, lf);
        DisplayFormOfNormal(right.m_value, right.m_exp, rf);
        return CompareDoubles(lf.m_value, rf.m_value);
    }
    const IdleCurrency l = OrderingForm(left);
    const IdleCurrency r = OrderingForm(right);
    const double lm = l.m_value;
    const double rm = r.m_value;
    const int byExp = (l.m_exp > r.m_exp) - (l.m_exp < r.m_exp);
    const int byMantissa = CompareDoubles(lm, rm);
    if (lm > 0.0 && rm > 0.0) {
        // Both positive, the common case: kept free of unpredictable branches.
        return byExp != 0 ? byExp : byMantissa;
    }
    if (lm == 0.0 && rm == 0.0) return 0;
    const bool lNeg = lm < 0.0;
    const bool rNeg = rm < 0.0;
    if (!lNeg && rNeg) return 1;
    if (lNeg && !rNeg) return -1;
    if (byExp != 0) return lNeg ? -byExp : byExp;
    return byMantissa;
}

int IdleCurrency::Compare(const IdleCurrency& left, const std::any& right) {
    if (!right.has_value()) {
        throw std::invalid_argument("IdleCurrency.Compare: nothing to compare with");
    }
    const std::type_info& t = right.type();
    auto as = [&right]<class T>(T*) { return std::any_cast<T>(right); };
    if (t == typeid(IdleCurrency)) return Compare(left, as(static_cast<IdleCurrency*>(nullptr)));
#define MARROW_COMPARE_AS(T) \
    if (t == typeid(T)) return Compare(left, IdleCurrency(as(static_cast<T*>(nullptr))));
    MARROW_COMPARE_AS(bool)
    MARROW_COMPARE_AS(unsigned char)
    MARROW_COMPARE_AS(signed char)
    MARROW_COMPARE_AS(char16_t)
    MARROW_COMPARE_AS(short)
    MARROW_COMPARE_AS(unsigned short)
    MARROW_COMPARE_AS(int)
    MARROW_COMPARE_AS(unsigned int)
    MARROW_COMPARE_AS(long)
    MARROW_COMPARE_AS(unsigned long)
    MARROW_COMPARE_AS(long long)
    MARROW_COMPARE_AS(unsigned long long)
    MARROW_COMPARE_AS(float)
    MARROW_COMPARE_AS(double)
    MARROW_COMPARE_AS(long double)
#undef MARROW_COMPARE_AS
    throw std::invalid_argument(std::string("IdleCurrency.Compare: cannot compare with a ") +
                                t.name());
}

bool IdleCurrency::Equals(const IdleCurrency& other) const {
    const bool sameValue =
        m_value == other.m_value || (std::isnan(m_value) && std::isnan(other.m_value));
    return sameValue && m_exp == other.m_exp;
}

bool IdleCurrency::Equals(const std::any& other) const {
    const auto* c = std::any_cast<IdleCurrency>(&other);
    return c != nullptr && Equals(*c);
}

int IdleCurrency::GetHashCode() const {
    // The double hash: its 64 bits folded to 32, with every NaN alike and 0 == -0.
    auto bits = std::bit_cast<std::uint64_t>(m_value);
    if (m_value == 0.0 || std::isnan(m_value)) bits &= 0x7FF0000000000000ULL;
    const auto folded = static_cast<std::uint32_t>(bits) ^ static_cast<std::uint32_t>(bits >> 32);
    return static_cast<int>(folded) ^ m_exp;
}

// ---------------------------------------------------------------- text

std::string IdleCurrency::ToString() const {
    return currencyFormatter().ToReadbleString(*this);
}

IdleCurrency IdleCurrency::Format(const IdleCurrency& a) {
    double m = a.m_value;
    int e = a.m_exp;
    IdleCurrency fast;
    if (DisplayFormOfNormal(m, e, fast)) return fast;
    if (m < 1.0 && e <= 3) {
        m = m * Pow10(e);
        e = 0;
    } else {
        while (m < 100.0 && e > 3) {
            // Zero and -infinity no longer change: skip the rest of the loop.
            if (m == 0.0 || std::isinf(m)) {
                e = 3;
                break;
            }
            m = m * 10.0;
            --e;
        }
        if (e >= 3) {
            const int r = e % 3;
            if (r != 0) {
                m = m * kPow10[r];
                e -= r;
            }
            // At the very top of the int range the value keeps a mantissa of 1000 or more.
            if (m >= 1000.0 && e <= INT_MAX - 3) {
                m = m / 1000.0;
                e += 3;
            }
            return IdleCurrency(m, e);
        }
        m = m * Pow10(e);
        e = 0;
    }
    if (m >= 1000.0) {
        m = m / 1000.0;
        e = 3;
    }
    return IdleCurrency(m, e);
}

std::string IdleCurrency::GetStringForSave(const IdleCurrency& value) {
    const text::NumberSeparators sep = text::NumberSeparators::Current();
    std::string out;
    text::AppendGeneral15(out, value.m_value, sep.decimal);
    out += '#';
    out += std::to_string(value.m_exp);
    return out;
}

IdleCurrency IdleCurrency::SetValueFromString(std::string_view s,
                                              const IdleCurrency& idleCurrency) {
    const text::NumberSeparators sep = text::NumberSeparators::Current();
    const std::size_t hash = s.find('#');
    double m = 0.0;
    if (!text::ParseFloat(s.substr(0, hash), sep, m)) return idleCurrency;
    int e = 0;
    if (hash != std::string_view::npos) {
        std::string_view rest = s.substr(hash + 1);
        rest = rest.substr(0, rest.find('#'));
        if (!text::ParseInt(rest, e)) return idleCurrency;
    }
    return IdleCurrency(m, e);
}

std::ostream& operator<<(std::ostream& out, const IdleCurrency& value) {
    return out << value.ToString();
}

}  // namespace MyCurrency
