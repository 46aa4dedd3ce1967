#include "economy/ShownAmount.h"

#include <charconv>
#include <string>

#include "core/IdleCurrencyExtension.h"
#include "core/NumberText.h"

using MyCurrency::IdleCurrency;

namespace ShownAmount {

namespace {

bool ReadDouble(const std::string& s, double& out) {
    const auto res = std::from_chars(s.data(), s.data() + s.size(), out);
    return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

}  // namespace

double Factor(float f) {
    double d = 0.0;
    return ReadDouble(MyCurrency::text::ShortestFloat(f), d) ? d : static_cast<double>(f);
}

IdleCurrency AsShown(const IdleCurrency& amount) {
    if (amount.Sign() <= 0 || !MyCurrency::IdleCurrencyExtension::IsUsable(amount)) return amount;
    // The display form: exponent 0 or a multiple of 3, mantissa below 1000, shown as "#.##".
    const IdleCurrency d = IdleCurrency::Format(amount);
    std::string digits;
    MyCurrency::text::AppendHashPattern(digits, d.Value(), ".");
    if (digits.empty() || digits.find_first_not_of("0.") == std::string::npos) return amount;
    // Places to the first significant digit: the integer digits, or minus the zeros after the
    // point (".05" is 0.5 x 10^-1).
    const std::size_t point = digits.find('.');
    const std::size_t whole = point == std::string::npos ? digits.size() : point;
    int shift = static_cast<int>(whole);
    if (whole == 0) shift = -static_cast<int>(digits.find_first_not_of('0', 1) - 1);
    // Read with a decimal exponent, so the mantissa is the double nearest the shown digits.
    double m = 0.0;
    if (!ReadDouble(digits + "e" + std::to_string(-shift), m) || !(m >= 0.1 && m < 1.0))
        return amount;
    return IdleCurrency(m, d.Exp() + shift);
}

IdleCurrency Times(const IdleCurrency& amount, float factor) {
    return AsShown(amount * IdleCurrency(Factor(factor)));
}

IdleCurrency Grown(const IdleCurrency& price, float growth) {
    return AsShown(price + price * IdleCurrency(Factor(growth)));
}

}  // namespace ShownAmount
