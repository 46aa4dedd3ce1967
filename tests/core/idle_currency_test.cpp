// Arithmetic, ordering and conversions of IdleCurrency.
#include <gtest/gtest.h>

#include <any>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/IdleCurrency.h"

using MyCurrency::DivideByZeroError;
using MyCurrency::IdleCurrency;

namespace {

// Exact field comparison with a readable failure.
::testing::AssertionResult SamePair(const IdleCurrency& c, double m, int e) {
    // Exact comparison is intended, since many expected mantissas differ from a rounder number
    // only in the last bit. A NaN mantissa never matches here.
    if (c.Value() == m && c.Exp() == e) return ::testing::AssertionSuccess();
    char buf[128];
    // Seventeen significant digits are enough to tell any two different doubles apart in the
    // failure text.
    std::snprintf(buf, sizeof buf, "got (%.17g, %d), want (%.17g, %d)", c.Value(), c.Exp(), m, e);
    return ::testing::AssertionFailure() << buf;
}

}  // namespace

// ---------------------------------------------------------------- construction

TEST(IdleCurrencyConstruction, ScalingRuleDividesRepeatedlyByTen) {
    struct Case {
        const char* name;
        IdleCurrency value;
        double m;
        int e;
    };
    // A value of 1 or more is divided by ten until it is below 1, and the exponent counts the
    // divisions: 500 becomes 50, 5, 0.5 with exponent 3. Anything already below 1, negatives
    // included, stays as it is with exponent 0. A bool is not scaled, so true is (1, 0) while the
    // int 1 is (0.1, 1).
    const std::vector<Case> cases = {
        {"int 500", IdleCurrency(500), 0.5, 3},
        {"int 1", IdleCurrency(1), 0.1, 1},
        {"int 0", IdleCurrency(0), 0.0, 0},
        {"int -7 stays below 1", IdleCurrency(-7), -7.0, 0},
        {"double 0.5 stays below 1", IdleCurrency(0.5), 0.5, 0},
        // 18.37 / 10 / 10 differs in the last bit from 18.37 / 100.
        {"double 18.37", IdleCurrency(18.37), 0.18370000000000003, 2},
        {"float 1.5f", IdleCurrency(1.5f), 0.15, 1},
        {"long double 2.5", IdleCurrency(2.5L), 0.25, 1},
        {"short", IdleCurrency(static_cast<short>(20)), 0.2, 2},
        {"byte", IdleCurrency(static_cast<std::uint8_t>(255)), 0.255, 3},
        {"char16_t", IdleCurrency(u'A'), 0.65, 2},
        {"long", IdleCurrency(5000000000L), 0.5, 10},
        {"bool true", IdleCurrency(true), 1.0, 0},
        {"bool false", IdleCurrency(false), 0.0, 0},
        {"pair kept as given", IdleCurrency(450.0, 0), 450.0, 0},
    };
    for (const Case& c : cases) EXPECT_TRUE(SamePair(c.value, c.m, c.e)) << c.name;

    // Twenty divisions bring about 1.8 * 10^19 below 1. Each may round, hence the tolerance on the
    // mantissa.
    const IdleCurrency big(std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(big.Exp(), 20);
    EXPECT_NEAR(big.Value(), 0.18446744073709552, 1e-15);
    const IdleCurrency implicitInt = 42;  // integer types convert implicitly
    // 42 / 10 / 10, one bit above the double nearest 0.42.
    EXPECT_TRUE(SamePair(implicitInt, 0.42000000000000004, 2));
}

TEST(IdleCurrencyConstruction, InfiniteNumberIsRefused) {
    // The scaling rule would never end on infinity.
    EXPECT_THROW(IdleCurrency(std::numeric_limits<double>::infinity()), std::overflow_error);
    // Negative infinity is already below 1, so no division starts and it is stored unchanged.
    EXPECT_TRUE(SamePair(IdleCurrency(-std::numeric_limits<double>::infinity()),
                         -std::numeric_limits<double>::infinity(), 0));
}

// ---------------------------------------------------------------- arithmetic

TEST(IdleCurrencyArithmetic, Table) {
    using Op = std::function<IdleCurrency()>;
    // The operation is kept as a callable, so it runs inside the checking loop and a failure is
    // reported with its name.
    struct Case {
        const char* name;
        Op op;
        double m;
        int e;
    };
    const IdleCurrency c500(0.5, 3);
    // Results are brought back to normal form in both directions. For 500 + 500 the mantissas add
    // to 1.0 at exponent 3, which becomes (0.1, 4). For 500 * 1.5, 0.5 * 0.15 is 0.075 at exponent
    // 4, which is raised to (0.75, 3). A difference below zero becomes zero, but when the
    // exponents are more than 16 apart the larger side is returned alone, negated if it was the
    // one subtracted.
    const std::vector<Case> cases = {
        {"500 + 500 = 1000", [] { return IdleCurrency(500) + IdleCurrency(500); }, 0.1, 4},
        {"1 - 2 is zero, not a debt", [] { return IdleCurrency(1) - IdleCurrency(2); }, 0.0, 0},
        {"5 - 5 is zero", [] { return IdleCurrency(5) - IdleCurrency(5); }, 0.0, 0},
        {"difference 20 returns the larger unchanged",
         [] { return IdleCurrency(0.1, 21) + IdleCurrency(1); }, 0.1, 21},
        {"difference 17 returns the larger unchanged",
         [] { return IdleCurrency(0.1, 18) + IdleCurrency(1); }, 0.1, 18},
        // At exactly 16 the small part is still added: 0.1 / 10^16 moves the last bit.
        {"difference 16 still adds", [] { return IdleCurrency(0.1, 17) + IdleCurrency(1); },
         0.10000000000000002, 17},
        {"smaller on the left", [] { return IdleCurrency(1) + IdleCurrency(0.5, 3); }, 0.501, 3},
        {"subtracting from far below gives the other negated",
         [] { return IdleCurrency(1) - IdleCurrency(0.1, 20); }, -0.1, 20},
        {"0.5f * 200 = 100", [] { return 0.5f * IdleCurrency(0.2, 3); }, 0.1, 3},
        {"coins * 1.5f multiplies by (0.15, 1)", [c500] { return c500 * 1.5f; }, 0.75, 3},
        {"cost / 2 divides by (0.2, 1)", [c500] { return c500 / 2; }, 0.25, 3},
        {"2 * 500 = 1000", [c500] { return 2 * c500; }, 0.1, 4},
        {"int on the right of +", [c500] { return c500 + 500; }, 0.1, 4},
        {"float on the left of -", [] { return 750.0f - IdleCurrency(250); }, 0.5, 3},
        {"times zero is zero", [c500] { return c500 * 0; }, 0.0, 0},
        {"times a negative is zero", [c500] { return c500 * -3; }, 0.0, 0},
        {"negative over positive is zero", [c500] { return -c500 / c500; }, 0.0, 0},
        {"100 / 1000", [] { return IdleCurrency(100) / IdleCurrency(1000); }, 0.1, 0},
        {"named twins",
         [c500] {
             // Traced from the inside: the sum is (0.1, 4), divided by (0.5, 3) it is (0.2, 1),
             // and multiplied by (0.5, 3) it is (0.1, 4) again.
             return IdleCurrency::Multiply(
                 c500, IdleCurrency::Divide(IdleCurrency::Add(c500, c500), c500));
         },
         0.1, 4},
    };
    for (const Case& c : cases) EXPECT_TRUE(SamePair(c.op(), c.m, c.e)) << c.name;
}

TEST(IdleCurrencyArithmetic, CompoundAssignmentAndUnary) {
    IdleCurrency coins(0.5, 3);
    coins += IdleCurrency(0.5, 3);
    EXPECT_TRUE(SamePair(coins, 0.1, 4));
    // The zero result also has its exponent cleared, so no (0, 4) is left behind.
    coins -= 1000;
    EXPECT_TRUE(SamePair(coins, 0.0, 0));
    coins = IdleCurrency(0.5, 3);
    coins *= 2.0f;
    EXPECT_TRUE(SamePair(coins, 0.1, 4));
    // Ten is (0.1, 2), so the quotient is 1.0 at exponent 2 and is then scaled to (0.1, 3).
    coins /= IdleCurrency(10);
    EXPECT_TRUE(SamePair(coins, 0.1, 3));

    // Negation only turns the sign of the mantissa. Unlike a subtraction, it may leave a negative
    // amount.
    const IdleCurrency neg = -IdleCurrency(0.5, 3);
    EXPECT_TRUE(SamePair(neg, -0.5, 3));
    EXPECT_TRUE(SamePair(+neg, -0.5, 3));
    EXPECT_TRUE(SamePair(IdleCurrency::Abs(neg), 0.5, 3));
    EXPECT_TRUE(SamePair(neg.ToAbs(), 0.5, 3));
    EXPECT_EQ(neg.Sign(), -1);
    EXPECT_EQ(IdleCurrency::Zero.Sign(), 0);
    EXPECT_EQ(IdleCurrency(3).Sign(), 1);
}

TEST(IdleCurrencyArithmetic, DivisionByZeroThrows) {
    EXPECT_THROW(IdleCurrency(0.5, 3) / 0, DivideByZeroError);
    // Zero by amount, whatever its exponent, and catchable as the standard error.
    EXPECT_THROW(IdleCurrency(0.5, 3) / IdleCurrency(0.0, 12), std::domain_error);
    // A tiny divisor is still not zero: only the mantissa decides, not how small its power of ten
    // makes the amount.
    EXPECT_NO_THROW(IdleCurrency(0.5, 3) / IdleCurrency(0.1, -40));
}

TEST(IdleCurrencyArithmetic, MantissasBeyondTheDoubleRangeAreRescaled) {
    // Values read from text may carry huge mantissas; their raw product or sum leaves the
    // double range and the normalising loop could never end. Such operations are redone on
    // normalised operands.
    const IdleCurrency huge(1e300, 0);
    const IdleCurrency product = huge * huge;
    EXPECT_EQ(product.Exp(), 601);
    EXPECT_NEAR(product.Value(), 0.1, 1e-12);
    const IdleCurrency sum = IdleCurrency(1e308, 0) + IdleCurrency(1e308, 0);
    EXPECT_EQ(sum.Exp(), 309);
    EXPECT_NEAR(sum.Value(), 0.2, 1e-12);
    // Divided directly, 0.5 / 1e-320 would overflow. With the divisor as (0.1, -319) the quotient
    // is 5 at exponent 319, that is (0.5, 320).
    const IdleCurrency quotient = IdleCurrency(0.5, 0) / IdleCurrency(1e-320, 0);
    EXPECT_EQ(quotient.Exp(), 320);
    EXPECT_NEAR(quotient.Value(), 0.5, 1e-3);  // 1e-320 is subnormal: few bits of precision
    // A product that only underflowed the double is no zero either.
    const IdleCurrency tinyProduct = IdleCurrency(1e-200, 400) * IdleCurrency(1e-200, 400);
    EXPECT_EQ(tinyProduct.Exp(), 401);
    EXPECT_NEAR(tinyProduct.Value(), 0.1, 1e-12);
    // A mantissa that is itself infinite cannot be rescaled.
    const IdleCurrency inf(std::numeric_limits<double>::infinity(), 0);
    EXPECT_THROW(inf + IdleCurrency(1), std::overflow_error);
    EXPECT_THROW(inf * IdleCurrency(1), std::overflow_error);
}

TEST(IdleCurrencyArithmetic, ExponentsAtTheEdgeOfTheIntRange) {
    const IdleCurrency top(0.5, INT_MAX);
    const IdleCurrency bottom(0.5, INT_MIN);
    // The exponent difference does not fit an int; the negligible side is ignored.
    EXPECT_TRUE(SamePair(top + bottom, 0.5, INT_MAX));
    EXPECT_TRUE(SamePair(bottom + top, 0.5, INT_MAX));
    // The sum of the two exponents, and in the next line their difference, lies outside the int
    // range and must be reported instead of wrapping around.
    EXPECT_THROW(top * top, std::overflow_error);
    EXPECT_THROW(bottom / top, std::overflow_error);
    // Here the exponents fit at first, but 0.5 + 0.6 = 1.1 has to be scaled to 0.11, which would
    // need exponent INT_MAX + 1.
    EXPECT_THROW(IdleCurrency(0.5, INT_MAX) + IdleCurrency(0.6, INT_MAX), std::overflow_error);
}

// ---------------------------------------------------------------- display form

TEST(IdleCurrencyDisplayForm, Table) {
    struct Case {
        IdleCurrency value;
        double m;
        int e;
    };
    // The display form keeps amounts below 1000 at exponent 0 and otherwise uses an exponent that
    // is a multiple of three: 12,345,000 is (12.345, 6). A mantissa that is huge at exponent 0
    // gets just one division by 1000, so 1e300 becomes (1e297, 3) and not a number below 1000.
    const std::vector<Case> cases = {
        {IdleCurrency(999), 999.0, 0},         {IdleCurrency(1000), 1.0, 3},
        {IdleCurrency(12345), 12.345, 3},      {IdleCurrency(0.5, 6), 500.0, 3},
        {IdleCurrency(0.12345, 8), 12.345, 6}, {IdleCurrency(0.005), 0.005, 0},
        {IdleCurrency(450.0, 0), 450.0, 0},    {IdleCurrency(0.45, 3), 450.0, 0},
        {IdleCurrency(0.1, 16), 1.0, 15},      {IdleCurrency(0.0, 0), 0.0, 0},
        {IdleCurrency(2.5, -2), 0.025, 0},  // a negative power of ten in step 1
        {IdleCurrency(1e300, 0), 1e297, 3},
    };
    for (const Case& c : cases) {
        const IdleCurrency d = IdleCurrency::Format(c.value);
        // The scaling may round, so the mantissa may be off by a few last bits while the exponent
        // must match exactly.
        EXPECT_DOUBLE_EQ(d.Value(), c.m) << c.value.Value() << "e" << c.value.Exp();
        EXPECT_EQ(d.Exp(), c.e) << c.value.Value() << "e" << c.value.Exp();
    }
    // The member call changes the object itself, while the static one used above returns a new
    // value.
    IdleCurrency inPlace(0.5, 6);
    inPlace.Format();
    EXPECT_TRUE(SamePair(inPlace, 500.0, 3));
}

// The display form steps written out plainly, to check the branch-free path for normal values.
IdleCurrency PlainDisplayForm(double m, int e) {
    // With a mantissa below 1 and an exponent of at most 3 the amount is below 1000, so it is
    // written out in full: (0.45, 3) becomes (450, 0).
    if (m < 1 && e <= 3) {
        m = m * std::pow(10.0, e);
        e = 0;
    } else {
        // Digits move from the exponent into the mantissa. (0.12345, 8) goes through (1.2345, 7)
        // and (12.345, 6) to (123.45, 5), where the mantissa has reached 100 and the loop stops.
        while (m < 100 && e > 3) {
            m = m * 10;
            e = e - 1;
        }
        if (e >= 3) {
            // The exponent is lowered to a multiple of three and the mantissa makes up for it:
            // (123.45, 5) has remainder 2 and becomes (12345, 3).
            const int r = e % 3;
            if (r != 0) {
                m = m * std::pow(10.0, r);
                e = e - r;
            }
            // That step can take the mantissa past 1000, in which case one group of three moves
            // back: (12345, 3) ends as (12.345, 6).
            if (m >= 1000) {
                m = m / 1000;
                e = e + 3;
            }
            return IdleCurrency(m, e);
        }
        // Reached only with an exponent below 3, and so with a mantissa not below 1, such as (2.5,
        // -2), which becomes (0.025, 0).
        m = m * std::pow(10.0, e);
        e = 0;
    }
    // Serves the two branches that cleared the exponent: (12345, 0) leaves here as (12.345, 3).
    if (m >= 1000) {
        m = m / 1000;
        e = 3;
    }
    return IdleCurrency(m, e);
}

TEST(IdleCurrencyDisplayForm, SameBitsAsThePlainSteps) {
    // The ends of the normal range and their nearest doubles come first, since rounding
    // differences are most likely to show there.
    std::vector<double> mantissas = {0.1,     std::nextafter(1.0, 0.0), 0.5, 0.999,
                                     0.12345, std::nextafter(0.1, 1.0)};
    // A xorshift generator needs a start value other than zero, because zero would only ever
    // produce zero. The fixed start makes each run check the same mantissas.
    std::uint64_t x = 88172645463325252ULL;
    for (int i = 0; i < 20000; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // The shift leaves 53 bits and the divisor is 2^53, so the fraction lies in [0, 1) and the
        // mantissa between 0.1 and 1.
        mantissas.push_back(0.1 + 0.9 * static_cast<double>(x >> 11) / 9007199254740992.0);
    }
    for (double m : mantissas) {
        // Rounding in the line that builds the mantissas could reach 1.0, which is no longer a
        // normal mantissa, so such a value is passed over.
        if (!(m >= 0.1 && m < 1.0)) continue;
        // The list covers both sides of the limit at 3, all three remainders modulo 3, and
        // exponents whose power of ten is at or beyond the edge of a double.
        for (int e : {-5, 0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 100, 301, 302, 303, 100000}) {
            const IdleCurrency got = IdleCurrency::Format(IdleCurrency(m, e));
            const IdleCurrency want = PlainDisplayForm(m, e);
            // Equals looks at the fields. The == operator would also accept the same amount in
            // another form and hide a difference.
            ASSERT_TRUE(got.Equals(want))
                << std::hexfloat << m << " e" << e << ": got " << got.Value() << " e" << got.Exp()
                << ", want " << want.Value() << " e" << want.Exp();
        }
    }
}

TEST(IdleCurrencyCompare, FastPathAgreesWithThePlainSteps) {
    // Compare steps 2-4 on the plain display forms, for positive amounts.
    auto plainCompare = [](const IdleCurrency& a, const IdleCurrency& b) {
        const IdleCurrency da = PlainDisplayForm(a.Value(), a.Exp());
        const IdleCurrency db = PlainDisplayForm(b.Value(), b.Exp());
        // With positive amounts a larger display exponent settles the order. This would be the
        // wrong way round for two negatives, which is why only positive mantissas are generated
        // below.
        if (da.Exp() != db.Exp()) return da.Exp() > db.Exp() ? 1 : -1;
        // Subtracting the two truth values gives 1, 0 or -1 without a branch.
        return (da.Value() > db.Value()) - (da.Value() < db.Value());
    };
    std::uint64_t x = 0x9E3779B97F4A7C15ULL;
    // The state is captured by reference, so each call moves the sequence on and the four draws in
    // a round differ.
    auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    for (int i = 0; i < 200000; ++i) {
        const double ma = 0.1 + 0.9 * static_cast<double>(next() >> 11) / 9007199254740992.0;
        const double mb = 0.1 + 0.9 * static_cast<double>(next() >> 11) / 9007199254740992.0;
        const int ea = static_cast<int>(next() % 40);
        // Neighbouring exponents and neighbouring mantissas are where orders are decided.
        const int eb = (i % 3 == 0) ? ea : ea + static_cast<int>(next() % 5) - 2;
        const IdleCurrency a(ma, ea);
        // Every seventh round sets b to the very next double above a, the closest pair the
        // comparison can be asked to order.
        const IdleCurrency b(i % 7 == 0 ? std::nextafter(ma, 1.0) : mb, eb);
        // The double after the largest one below 1 is 1.0 itself, which is outside the normal
        // form.
        if (!(b.Value() < 1.0)) continue;
        const int got = IdleCurrency::Compare(a, b);
        // Only the sign is compared; the size of what Compare returns is left open.
        ASSERT_EQ((got > 0) - (got < 0), plainCompare(a, b))
            << std::hexfloat << a.Value() << " e" << a.Exp() << " vs " << b.Value() << " e"
            << b.Exp();
    }
}

TEST(IdleCurrencyDisplayForm, HugeExponentsFinishAtOnce) {
    // Zero and negative mantissas never reach 100 in step 2; the loop must not walk down
    // two billion exponents.
    EXPECT_TRUE(SamePair(IdleCurrency::Format(IdleCurrency(0.0, INT_MAX)), 0.0, 3));
    // Taken step by step, -0.5 would be multiplied by ten over two billion times. The result
    // therefore has to be what that walk ends in: an infinite mantissa at exponent 3.
    const IdleCurrency neg = IdleCurrency::Format(IdleCurrency(-0.5, INT_MAX));
    EXPECT_EQ(neg.Exp(), 3);
    EXPECT_EQ(neg.Value(), -std::numeric_limits<double>::infinity());
    // No exponent overflow at the very top.
    const IdleCurrency top = IdleCurrency::Format(IdleCurrency(150.0, INT_MAX));
    EXPECT_GE(top.Exp(), INT_MAX - 3);
}

// ---------------------------------------------------------------- ordering

TEST(IdleCurrencyCompare, Table) {
    // Only the expected sign is stored, seen from a; the loop derives the swapped result and the
    // six operators from it.
    struct Case {
        const char* name;
        IdleCurrency a;
        IdleCurrency b;
        int sign;
    };
    // Display exponents alone do not settle every row. By the plain steps (0.0001, 5) becomes
    // (0.01, 3) while 20 is (20, 0), so the larger exponent belongs to the smaller amount. Zero
    // with an exponent would likewise seem to be above 5. For two negatives the larger exponent
    // means the lower value.
    const std::vector<Case> cases = {
        {"plain digits against normal form", IdleCurrency(450.0, 0), IdleCurrency(0.451, 3), -1},
        {"equal amounts in two forms", IdleCurrency(450.0, 0), IdleCurrency(0.45, 3), 0},
        {"999 < 1000", IdleCurrency(999), IdleCurrency(1000), -1},
        {"larger display exponent wins", IdleCurrency(0.1, 10), IdleCurrency(0.9, 9), 1},
        {"same exponent by mantissa", IdleCurrency(0.2, 9), IdleCurrency(0.3, 9), -1},
        {"zero against zero", IdleCurrency::Zero, IdleCurrency(0.0, 0), 0},
        {"zero with an exponent is still zero", IdleCurrency(0.0, 10), IdleCurrency::Zero, 0},
        {"zero with an exponent below a positive", IdleCurrency(0.0, 10), IdleCurrency(5), -1},
        {"tiny mantissa, big exponent: 10 < 20", IdleCurrency(0.0001, 5), IdleCurrency(20), -1},
        {"positive above zero", IdleCurrency(0.005), IdleCurrency::Zero, 1},
        {"negative below zero", IdleCurrency(-1), IdleCurrency::Zero, -1},
        {"negative below positive", IdleCurrency(-0.5, 9), IdleCurrency(0.001), -1},
        {"two negatives, same exponent", IdleCurrency(-5), IdleCurrency(-3), -1},
        {"two negatives, other exponents", IdleCurrency(-0.5, 6), IdleCurrency(-0.5, 3), -1},
        {"a value below 1", IdleCurrency(0.5), IdleCurrency(1), -1},
    };
    for (const Case& c : cases) {
        const int got = IdleCurrency::Compare(c.a, c.b);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.name;
        // Swapping the sides must turn the sign around, or sorting with this comparison would
        // depend on the order of the arguments.
        const int back = IdleCurrency::Compare(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << c.name << " (swapped)";
        // Compared in full and not just by sign, so the member must return the very same number as
        // the static call.
        EXPECT_EQ(c.a.CompareTo(c.b), got) << c.name;
        EXPECT_EQ(c.a == c.b, c.sign == 0) << c.name;
        EXPECT_EQ(c.a != c.b, c.sign != 0) << c.name;
        EXPECT_EQ(c.a < c.b, c.sign < 0) << c.name;
        EXPECT_EQ(c.a <= c.b, c.sign <= 0) << c.name;
        EXPECT_EQ(c.a > c.b, c.sign > 0) << c.name;
        EXPECT_EQ(c.a >= c.b, c.sign >= 0) << c.name;
    }
    // The arguments are not changed by the comparison.
    const IdleCurrency a(450.0, 0);
    (void)IdleCurrency::Compare(a, IdleCurrency(0.45, 3));
    EXPECT_TRUE(SamePair(a, 450.0, 0));
}

TEST(IdleCurrencyCompare, AgainstAnyObject) {
    const IdleCurrency ten(0.1, 2);
    struct Case {
        const char* name;
        std::any other;
        int sign;
    };
    // std::any keeps the exact type put into it and converts nothing, so every number type needs a
    // row of its own. All of them are compared by amount with ten, held as (0.1, 2); true counts
    // as 1, which is why ten is above it.
    const std::vector<Case> cases = {
        {"IdleCurrency", IdleCurrency(10), 0},
        {"bool true is (1, 0)", true, 1},
        {"byte", static_cast<unsigned char>(10), 0},
        {"sbyte", static_cast<signed char>(11), -1},
        {"char16_t", u'\x0a', 0},
        {"short", static_cast<short>(9), 1},
        {"ushort", static_cast<unsigned short>(10), 0},
        {"int", 10, 0},
        {"uint", 10u, 0},
        {"long", 100L, -1},
        {"ulong", 10UL, 0},
        {"long long", 10LL, 0},
        {"float", 10.0f, 0},
        {"double", 10.5, -1},
        {"long double (decimal)", 10.0L, 0},
    };
    for (const Case& c : cases) {
        const int got = IdleCurrency::Compare(ten, c.other);
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.name;
        EXPECT_EQ(ten.CompareTo(c.other), got) << c.name;
    }
    // An empty object, text and a plain char are refused. The plain char is a type of its own in
    // C++, distinct from the signed and unsigned ones accepted above.
    EXPECT_THROW(IdleCurrency::Compare(ten, std::any{}), std::invalid_argument);
    EXPECT_THROW(IdleCurrency::Compare(ten, std::any(std::string("10"))), std::invalid_argument);
    EXPECT_THROW(IdleCurrency::Compare(ten, std::any('a')), std::invalid_argument);
    EXPECT_THROW(IdleCurrency::Compare(ten, std::any(static_cast<const char*>("10"))),
                 std::invalid_argument);
    // Plain numbers choose the number overload directly.
    EXPECT_EQ(IdleCurrency::Compare(ten, 10), 0);
    EXPECT_LT(IdleCurrency::Compare(ten, 10.5), 0);
}

TEST(IdleCurrencyEquality, EqualsComparesFieldsAndHashFollowsIt) {
    EXPECT_TRUE(IdleCurrency(450.0, 0) == IdleCurrency(0.45, 3));
    // The same 450 in two forms is equal by == but not by Equals, so the two must not be exchanged
    // for one another.
    EXPECT_FALSE(IdleCurrency(450.0, 0).Equals(IdleCurrency(0.45, 3)));
    EXPECT_TRUE(IdleCurrency(0.45, 3).Equals(IdleCurrency(0.45, 3)));
    EXPECT_TRUE(IdleCurrency(0.45, 3).Equals(std::any(IdleCurrency(0.45, 3))));
    // Equals demands the type as well, so a number of the same amount is not equal, and an empty
    // object gives false without throwing.
    EXPECT_FALSE(IdleCurrency(0.45, 3).Equals(std::any(450)));
    EXPECT_FALSE(IdleCurrency(0.45, 3).Equals(std::any{}));
    // NaN is not equal to itself under ==, yet two pairs holding it must be equal here, otherwise
    // such a value could never be found again by key.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(IdleCurrency(nan, 1).Equals(IdleCurrency(nan, 1)));

    // Hash of the mantissa's 64 bits folded to 32, exclusive-or the exponent.
    EXPECT_EQ(IdleCurrency(0.5, 3).GetHashCode(), 0x3FE00000 ^ 3);
    // The two zeros differ in their sign bit, so folding the raw bits alone would give them
    // different hashes.
    EXPECT_EQ(IdleCurrency(0.0, 7).GetHashCode(), IdleCurrency(-0.0, 7).GetHashCode());
    EXPECT_EQ(IdleCurrency(0.1, 9).GetHashCode(), IdleCurrency(0.1, 9).GetHashCode());
    // With the same mantissa, two different exponents cannot give the same result after the
    // exclusive-or.
    EXPECT_NE(IdleCurrency(0.1, 9).GetHashCode(), IdleCurrency(0.1, 8).GetHashCode());
}

// ---------------------------------------------------------------- conversions

TEST(IdleCurrencyConversion, RealValue) {
    EXPECT_EQ(IdleCurrency(0.5, 3).RealValue(), 500.0);
    // Too large an amount is cut to the largest double instead of throwing, unlike the cast to
    // double. The limit goes by the exponent: 0.5 * 10^308 would still fit, but exponent 308
    // already gives the maximum, and 307 is the last one calculated.
    EXPECT_EQ(IdleCurrency(0.5, 400).RealValue(), 1.7976931348623157e308);
    EXPECT_EQ(IdleCurrency(0.5, 308).RealValue(), 1.7976931348623157e308);
    EXPECT_DOUBLE_EQ(IdleCurrency(0.5, 307).RealValue(), 5e306);
    EXPECT_DOUBLE_EQ(IdleCurrency(0.5, -2).RealValue(), 0.005);
}

TEST(IdleCurrencyConversion, NarrowingTable) {
    using Conv = std::function<double(const IdleCurrency&)>;
    struct Case {
        const char* name;
        IdleCurrency value;
        Conv conv;
        double expected;  // NaN: must throw std::overflow_error
        // Zero asks for the usual comparison within a few last bits; a positive value is a
        // tolerance relative to the expected number.
        double relTolerance = 0.0;
    };
    const double kThrows = std::numeric_limits<double>::quiet_NaN();
    // Each converter widens its result to double, so one table can hold the rows of all target
    // types.
    auto toInt = [](const IdleCurrency& c) { return static_cast<double>(static_cast<int>(c)); };
    // A double cannot hold 2^63 - 1 and rounds it to 2^63, and the expected literal in the table
    // rounds the same way. That row therefore shows that the bound is accepted, not which of the
    // two neighbours comes back.
    auto toLong = [](const IdleCurrency& c) {
        return static_cast<double>(static_cast<std::int64_t>(c));
    };
    auto toULong = [](const IdleCurrency& c) {
        return static_cast<double>(static_cast<std::uint64_t>(c));
    };
    auto toUInt = [](const IdleCurrency& c) {
        return static_cast<double>(static_cast<std::uint32_t>(c));
    };
    auto toByte = [](const IdleCurrency& c) {
        return static_cast<double>(static_cast<std::uint8_t>(c));
    };
    auto toShort = [](const IdleCurrency& c) {
        return static_cast<double>(static_cast<std::int16_t>(c));
    };
    auto toUShort = [](const IdleCurrency& c) {
        return static_cast<double>(static_cast<std::uint16_t>(c));
    };
    auto toChar = [](const IdleCurrency& c) {
        return static_cast<double>(static_cast<char16_t>(c));
    };
    auto toFloat = [](const IdleCurrency& c) { return static_cast<double>(static_cast<float>(c)); };
    auto toDouble = [](const IdleCurrency& c) { return static_cast<double>(c); };
    // Integer targets cut toward zero and throw outside their range. Float and double are limited
    // by exponent as well as by amount: (0.1, 38) is only 10^37, which a float could hold, but
    // exponent 38 is refused, while (100, 37) passes the exponent limit and fails as 10^39. A zero
    // mantissa with exponent 400 is 0 for int but an error for ulong.
    const std::vector<Case> cases = {
        {"int 500", IdleCurrency(0.5, 3), toInt, 500},
        {"int truncates 123.45", IdleCurrency(0.12345, 3), toInt, 123},
        {"int truncates toward zero", IdleCurrency(-2.7, 0), toInt, -2},
        {"int 3e9 overflows", IdleCurrency(0.3, 10), toInt, kThrows},
        {"int max bound", IdleCurrency(2147483647.0, 0), toInt, 2147483647.0},
        {"int min bound", IdleCurrency(-2147483648.0, 0), toInt, -2147483648.0},
        {"int just above max", IdleCurrency(2147483647.5, 0), toInt, kThrows},
        {"int zero mantissa, huge exponent", IdleCurrency(0.0, 400), toInt, 0},
        {"int NaN", IdleCurrency(std::numeric_limits<double>::quiet_NaN(), 0), toInt, kThrows},
        {"long 3e9", IdleCurrency(0.3, 10), toLong, 3e9},
        {"long 2^63 bound accepted", IdleCurrency(9223372036854775808.0, 0), toLong,
         9223372036854775807.0},
        {"long beyond", IdleCurrency(0.1, 20), toLong, kThrows},
        {"ulong zero mantissa, exponent 400, fails", IdleCurrency(0.0, 400), toULong, kThrows},
        {"ulong zero", IdleCurrency::Zero, toULong, 0},
        {"ulong negative", IdleCurrency(-1.0, 0), toULong, kThrows},
        {"ulong 2^64 bound accepted", IdleCurrency(18446744073709551616.0, 0), toULong,
         18446744073709551615.0},
        {"uint max", IdleCurrency(4294967295.0, 0), toUInt, 4294967295.0},
        {"uint -1", IdleCurrency(-1.0, 0), toUInt, kThrows},
        {"byte 255", IdleCurrency(0.255, 3), toByte, 255},
        {"byte 256", IdleCurrency(256.0, 0), toByte, kThrows},
        {"short min", IdleCurrency(-32768.0, 0), toShort, -32768},
        {"short below min", IdleCurrency(-32769.0, 0), toShort, kThrows},
        {"ushort max", IdleCurrency(65535.0, 0), toUShort, 65535},
        {"char 65", IdleCurrency(0.65, 2), toChar, 65},
        {"char 65536", IdleCurrency(65536.0, 0), toChar, kThrows},
        {"float exponent 37 fits", IdleCurrency(0.1, 37), toFloat, 1e36, 1e-7},
        {"float exponent 38 overflows", IdleCurrency(0.1, 38), toFloat, kThrows},
        {"float big mantissa below exponent 38", IdleCurrency(100.0, 37), toFloat, kThrows},
        {"double exponent 307", IdleCurrency(0.5, 307), toDouble, 5e306},
        {"double exponent 308 overflows", IdleCurrency(0.1, 308), toDouble, kThrows},
        {"double infinite product", IdleCurrency(1e300, 300), toDouble, kThrows},
    };
    for (const Case& c : cases) {
        // NaN differs from everything, itself included, so the marker has to be recognised with
        // isnan.
        if (std::isnan(c.expected)) {
            EXPECT_THROW(c.conv(c.value), std::overflow_error) << c.name;
        } else {
            // Declared outside the macro, because the statement given to EXPECT_NO_THROW runs in a
            // block of its own and the value is needed afterwards.
            double got = 0;
            EXPECT_NO_THROW(got = c.conv(c.value)) << c.name;
            if (c.relTolerance > 0) {
                // A float holds about seven decimal digits, so 10^36 is accepted within 10^29.
                EXPECT_NEAR(got, c.expected, c.relTolerance * std::fabs(c.expected)) << c.name;
            } else {
                EXPECT_DOUBLE_EQ(got, c.expected) << c.name;
            }
        }
    }
    // Truth depends on the mantissa alone: zero with exponent 3 is still false.
    EXPECT_TRUE(static_cast<bool>(IdleCurrency(0.5, 3)));
    EXPECT_FALSE(static_cast<bool>(IdleCurrency(0.0, 3)));
}
