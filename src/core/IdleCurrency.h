#pragma once
// IdleCurrency: every coin amount, price and earning of the game. An amount is
// mantissa x 10^exponent with a double mantissa (normally in [0.1, 1)) and an int exponent.
//
// Design notes:
// - long double is accepted as an operand so that callers holding the widest floating type
//   need no cast of their own, but it is narrowed to double before the scaling rule: its width
//   differs between platforms (80 bits on x86, 128 on 64-bit ARM Linux, 64 elsewhere), and an
//   amount must come out the same on every one of them.
// - The character conversion is to char16_t: a character amount is an unsigned 16-bit code
//   unit (0..65535), and char16_t has exactly that range everywhere, while plain char is 8 bits
//   and signed on some platforms; plain char is text and never taken as a number. Integer
//   types of every width convert implicitly; floating types only explicitly, so a rounding
//   step is always visible where it happens.
// - Division by a zero amount throws DivideByZeroError (a std::domain_error), narrowing out of
//   range throws std::overflow_error, comparing against an unsupported object throws
//   std::invalid_argument.
// - operator== and the ordering operators compare amounts ((450, 0) == (0.45, 3)); Equals()
//   compares the two fields exactly. For that reason there is no std::hash: GetHashCode() is
//   only consistent with Equals().
#include <any>
#include <bit>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>

namespace MyCurrency {

class IIdleCurrencyFormatter;

class DivideByZeroError : public std::domain_error {
  public:
    using std::domain_error::domain_error;
};

// Integer operand types of the mixed operators (bool is its own case).
template <class T>
concept CurrencyInteger = std::integral<T> && !std::same_as<T, bool>;

class IdleCurrency {
  public:
    static const IdleCurrency Zero;

    constexpr IdleCurrency() = default;
    // Stores the pair as given, without normalising.
    constexpr IdleCurrency(double value, int exp) : m_value(value), m_exp(exp) {}
    // From a number by the scaling rule (repeated division by 10.0). Throws std::overflow_error
    // for an infinite number, which the rule could never bring below 1.
    template <CurrencyInteger T>
    IdleCurrency(T value) : IdleCurrency(Scaled(static_cast<double>(value))) {}  // NOLINT
    template <std::floating_point T>
    explicit IdleCurrency(T value) : IdleCurrency(Scaled(static_cast<double>(value))) {}
    // true is (1.0, 0), false is zero.
    template <std::same_as<bool> B>
    IdleCurrency(B value) : m_value(value ? 1.0 : 0.0), m_exp(0) {}  // NOLINT

    double Value() const { return m_value; }
    int Exp() const { return m_exp; }

    // The formatter behind ToString(); an IdleCurrencyToShortString made on first use.
    static const IIdleCurrencyFormatter& currencyFormatter();

    // ---- conversions out ----
    // 10^exp x mantissa; the largest finite double once the exponent is above 307.
    double RealValue() const;
    explicit operator bool() const { return m_value != 0.0; }
    explicit operator std::uint8_t() const;
    explicit operator char16_t() const;
    explicit operator std::uint16_t() const;
    explicit operator std::int16_t() const;
    explicit operator std::int32_t() const;
    explicit operator std::int64_t() const;
    explicit operator std::uint32_t() const;
    explicit operator std::uint64_t() const;
    explicit operator float() const;
    explicit operator double() const;

    // ---- arithmetic ----
    // Inline for the common case of an operand more than 10^16 times larger than the other,
    // which comes back unchanged.
    static IdleCurrency Add(const IdleCurrency& a, const IdleCurrency& b) {
        // Which side is larger is a coin toss on random amounts: chosen by indexing, which
        // the compiler cannot turn into a branch.
        const IdleCurrency* const sides[2] = {&b, &a};
        const auto aLarger = static_cast<std::size_t>(a.m_exp >= b.m_exp);
        const IdleCurrency& large = *sides[aLarger];
        const IdleCurrency& small = *sides[1 - aLarger];
        if (static_cast<std::int64_t>(large.m_exp) - small.m_exp > 16) return large;
        return AddWithin16(a, b, large, small);
    }
    static IdleCurrency Subtract(const IdleCurrency& a, const IdleCurrency& b);
    static IdleCurrency Multiply(const IdleCurrency& a, const IdleCurrency& b);
    static IdleCurrency Divide(const IdleCurrency& a, const IdleCurrency& b);
    static IdleCurrency Abs(const IdleCurrency& value);
    IdleCurrency ToAbs() const { return Abs(*this); }
    int Sign() const { return m_value > 0.0 ? 1 : (m_value < 0.0 ? -1 : 0); }

    IdleCurrency& operator+=(const IdleCurrency& b) { return *this = Add(*this, b); }
    IdleCurrency& operator-=(const IdleCurrency& b) { return *this = Subtract(*this, b); }
    IdleCurrency& operator*=(const IdleCurrency& b) { return *this = Multiply(*this, b); }
    IdleCurrency& operator/=(const IdleCurrency& b) { return *this = Divide(*this, b); }
    IdleCurrency& operator+=(float b) { return *this = Add(*this, IdleCurrency(b)); }
    IdleCurrency& operator-=(float b) { return *this = Subtract(*this, IdleCurrency(b)); }
    IdleCurrency& operator*=(float b) { return *this = Multiply(*this, IdleCurrency(b)); }
    IdleCurrency& operator/=(float b) { return *this = Divide(*this, IdleCurrency(b)); }

    // ---- ordering ----
    // Negative, zero or positive; both sides are compared in their display form. Inline for
    // the common case of two amounts in normal form whose display exponents differ.
    static int Compare(const IdleCurrency& left, const IdleCurrency& right) {
        // One test for both sides (& rather than &&), and the order by arithmetic: on random
        // amounts it is a coin toss that a branch would mispredict half the time.
        if (left.IsNormalFrom6() & right.IsNormalFrom6()) {
            const int le = DisplayExpOfNormal(left.m_exp);
            const int re = DisplayExpOfNormal(right.m_exp);
            if (le != re) return (le > re) * 2 - 1;
        }
        return CompareDisplayForms(left, right);
    }
    // right holds an IdleCurrency or a number of a type the constructors take (bool, the
    // integer types, float, double, long double; plain char is text and not accepted).
    // An empty std::any or another type throws std::invalid_argument.
    static int Compare(const IdleCurrency& left, const std::any& right);
    template <class T>
    requires std::is_arithmetic_v<T>
    static int Compare(const IdleCurrency& left, T right) {
        return Compare(left, IdleCurrency(right));
    }
    int CompareTo(const IdleCurrency& value) const { return Compare(*this, value); }
    int CompareTo(const std::any& value) const { return Compare(*this, value); }
    template <class T>
    requires std::is_arithmetic_v<T>
    int CompareTo(T value) const { return Compare(*this, IdleCurrency(value)); }

    // Both fields exactly, no normalising ((450, 0) is not Equals to (0.45, 3)).
    bool Equals(const IdleCurrency& other) const;
    bool Equals(const std::any& other) const;
    int GetHashCode() const;

    // ---- text ----
    std::string ToString() const;
    std::string ToStringInCurrency() const { return ToString(); }
    // Replaces this value by its display form.
    void Format() { *this = Format(*this); }
    // The display form: exponent 0 or a multiple of 3, mantissa below 1000.
    static IdleCurrency Format(const IdleCurrency& a);

    // The saved text form written and read with the process's current locale (decimal
    // separator and digit grouping of LC_NUMERIC). The game itself saves only through
    // IdleCurrencyExtension, which is locale-independent.
    static std::string GetStringForSave(const IdleCurrency& value);
    static IdleCurrency SetValueFromString(std::string_view s, const IdleCurrency& idleCurrency);

    // True in normal form (mantissa in [0.1, 1)) with an exponent of 6 or more: the values
    // whose display form has the short branch-free computation.
    // (Positive doubles order like their bit patterns; negative ones and NaN fall outside.)
    bool IsNormalFrom6() const {
        constexpr std::uint64_t kLow = std::bit_cast<std::uint64_t>(0.1);
        constexpr std::uint64_t kHigh = std::bit_cast<std::uint64_t>(1.0);
        return (std::bit_cast<std::uint64_t>(m_value) - kLow < kHigh - kLow) & (m_exp >= 6);
    }
    // The display exponent of such a value, which depends on the exponent alone: step 2 of
    // the display form runs three times and lands in [100, 1000), and then e mod 3 decides
    // whether the mantissa reaches 1000. That makes it 3 x floor((e - 1) / 3).
    static int DisplayExpOfNormal(int e) { return 3 * ((e - 1) / 3); }

  private:
    static int CompareDisplayForms(const IdleCurrency& left, const IdleCurrency& right);
    static IdleCurrency AddWithin16(const IdleCurrency& a, const IdleCurrency& b,
                                    const IdleCurrency& large, const IdleCurrency& small);
    static IdleCurrency Scaled(double x);
    void Negate() { m_value = -m_value; }
    friend IdleCurrency operator-(const IdleCurrency& a);

    double m_value = 0.0;
    int m_exp = 0;
};

inline constexpr IdleCurrency IdleCurrency::Zero{0.0, 0};

// ---- operators ----
inline IdleCurrency operator+(const IdleCurrency& a) {
    return a;
}
inline IdleCurrency operator-(const IdleCurrency& a) {
    IdleCurrency r = a;
    r.Negate();
    return r;
}

inline IdleCurrency operator+(const IdleCurrency& a, const IdleCurrency& b) {
    return IdleCurrency::Add(a, b);
}
inline IdleCurrency operator-(const IdleCurrency& a, const IdleCurrency& b) {
    return IdleCurrency::Subtract(a, b);
}
inline IdleCurrency operator*(const IdleCurrency& a, const IdleCurrency& b) {
    return IdleCurrency::Multiply(a, b);
}
inline IdleCurrency operator/(const IdleCurrency& a, const IdleCurrency& b) {
    return IdleCurrency::Divide(a, b);
}

// A float or integer operand goes through the scaling rule first. The game's multipliers and
// prices are floats and ints, and their amounts must keep the mantissa bits that the float
// gives. A double operand is deleted rather than converted: silently narrowing it to float
// would lose precision the caller wrote, and taking it as double would give other mantissa
// bits than the same literal as a float (1.1 against 1.1f). Write IdleCurrency(x) to mix in a
// double on purpose.
#define MARROW_CURRENCY_MIXED_OPERATOR(op, fn)                               \
    inline IdleCurrency operator op(const IdleCurrency& a, float b) {        \
        return IdleCurrency::fn(a, IdleCurrency(b));                         \
    }                                                                        \
    inline IdleCurrency operator op(float a, const IdleCurrency& b) {        \
        return IdleCurrency::fn(IdleCurrency(a), b);                         \
    }                                                                        \
    template <CurrencyInteger T>                                             \
    IdleCurrency operator op(const IdleCurrency& a, T b) {                   \
        return IdleCurrency::fn(a, IdleCurrency(b));                         \
    }                                                                        \
    template <CurrencyInteger T>                                             \
    IdleCurrency operator op(T a, const IdleCurrency& b) {                   \
        return IdleCurrency::fn(IdleCurrency(a), b);                         \
    }                                                                        \
    IdleCurrency operator op(const IdleCurrency& a, double b) = delete;      \
    IdleCurrency operator op(double a, const IdleCurrency& b) = delete;      \
    IdleCurrency operator op(const IdleCurrency& a, long double b) = delete; \
    IdleCurrency operator op(long double a, const IdleCurrency& b) = delete; \
    IdleCurrency operator op(const IdleCurrency& a, bool b) = delete;        \
    IdleCurrency operator op(bool a, const IdleCurrency& b) = delete;

MARROW_CURRENCY_MIXED_OPERATOR(+, Add)
MARROW_CURRENCY_MIXED_OPERATOR(-, Subtract)
MARROW_CURRENCY_MIXED_OPERATOR(*, Multiply)
MARROW_CURRENCY_MIXED_OPERATOR(/, Divide)
#undef MARROW_CURRENCY_MIXED_OPERATOR

inline bool operator==(const IdleCurrency& a, const IdleCurrency& b) {
    return IdleCurrency::Compare(a, b) == 0;
}
inline bool operator!=(const IdleCurrency& a, const IdleCurrency& b) {
    return IdleCurrency::Compare(a, b) != 0;
}
inline bool operator<(const IdleCurrency& a, const IdleCurrency& b) {
    return IdleCurrency::Compare(a, b) < 0;
}
inline bool operator<=(const IdleCurrency& a, const IdleCurrency& b) {
    return IdleCurrency::Compare(a, b) <= 0;
}
inline bool operator>(const IdleCurrency& a, const IdleCurrency& b) {
    return IdleCurrency::Compare(a, b) > 0;
}
inline bool operator>=(const IdleCurrency& a, const IdleCurrency& b) {
    return IdleCurrency::Compare(a, b) >= 0;
}

// Writes ToString() (the active formatter's text).
std::ostream& operator<<(std::ostream& out, const IdleCurrency& value);

}  // namespace MyCurrency
