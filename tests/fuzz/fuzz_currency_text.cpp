// The saved text form of amounts: any text parses to an amount or to the fallback, and an
// amount the game calls usable takes its arithmetic without leaving the number range.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/IdleCurrency.h"
#include "core/IdleCurrencyExtension.h"

using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const IdleCurrency fallback(0.25, 2);
    (void)IdleCurrencyExtension::SetValueFromString(text, fallback);
    (void)IdleCurrency::SetValueFromString(text, fallback);  // the culture's separators
    IdleCurrency a;
    if (!IdleCurrencyExtension::TryParseUsable(text, a)) return 0;
    const IdleCurrency b(1.5, 3);
    IdleCurrency x = IdleCurrency::Add(a, b);
    x = IdleCurrency::Subtract(x, a);
    x = IdleCurrency::Add(a, a);
    x = IdleCurrency::Multiply(a, a);
    x = IdleCurrency::Multiply(a, IdleCurrency(1.1f));
    try {
        x = IdleCurrency::Divide(b, a);
    } catch (const MyCurrency::DivideByZeroError&) {  // a compares equal to zero
    }
    (void)IdleCurrency::Compare(a, x);
    (void)IdleCurrency::Format(a);
    (void)a.ToString();
    (void)IdleCurrencyExtension::GetStringForSave(a);
    return 0;
}
