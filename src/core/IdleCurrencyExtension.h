#pragma once
// The saved text form of IdleCurrency: the mantissa in general format with at most 15
// significant digits, "#", the exponent ("0.5#3" is 500). Written and read with the C locale's
// rules whatever the process locale is, so a save never depends on the device's language.
#include <string>
#include <string_view>

#include "core/IdleCurrency.h"

namespace MyCurrency {

class IdleCurrencyExtension {
  public:
    IdleCurrencyExtension() = delete;

    static std::string GetStringForSave(const IdleCurrency& value);
    // The text split at every "#": the first piece is the mantissa (white space, a sign,
    // thousands commas, a decimal point and an exponent part accepted), the second the
    // exponent (0 when there is none), further pieces are ignored. The pair is returned exactly
    // as read. Any failure returns idleCurrency; nothing is thrown.
    static IdleCurrency SetValueFromString(std::string_view s, const IdleCurrency& idleCurrency);
    // Amounts from outside (a save) that arithmetic could not work with: a mantissa that is no
    // finite number, or an exponent beyond this once the mantissa is brought to [0.1, 1). The
    // sum or product of two usable amounts never leaves the exponent's range.
    static constexpr int kUsableExponent = 1'000'000'000;
    static bool IsUsable(const IdleCurrency& value);
    // The saved text form read as SetValueFromString does; false when it does not parse or the
    // amount is not usable.
    static bool TryParseUsable(std::string_view s, IdleCurrency& out);
    // The stored value of key, or defaultValue when the key is missing, does not parse or is not
    // usable (reported once per key and session, the stored text left as it is). Never writes.
    static IdleCurrency LoadIdleCurrencyFromPreference(std::string_view key,
                                                       const IdleCurrency& defaultValue);
    static void SaveIdleCurrencyFromPreference(std::string_view key, const IdleCurrency& value);
    static IdleCurrency ConvertStringToIdleCurrency(std::string_view s,
                                                    const IdleCurrency& defaultValue);
};

}  // namespace MyCurrency
