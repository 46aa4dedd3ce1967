/*
 * Turns an amount into the text kept under a preference key and back, without normalising the
 * pair. Reading goes through TryParseSaved, and the entry points differ in what they accept
 * afterwards: SetValueFromString takes whatever parses, while TryParseUsable and loading from
 * preferences also demand IsUsable. A failed read ends in the caller's default or a false result.
 */
#include "core/IdleCurrencyExtension.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/NumberText.h"
#include "core/UnusableValue.h"
#include "engine/base/Log.h"
#include "engine/prefs/Preferences.h"

namespace MyCurrency {

std::string IdleCurrencyExtension::GetStringForSave(const IdleCurrency& value) {
    std::string out;
    text::AppendGeneral15(out, value.Value(), ".");
    out += '#';
    // An int takes at most 11 characters (-2147483648), so to_chars cannot run out of room here.
    char buf[16];
    auto res = std::to_chars(buf, buf + sizeof buf, value.Exp());
    out.append(buf, res.ptr);
    return out;
}

namespace {

// out is written last, once both pieces have parsed, so a failure leaves it as it was. Without a
// "#", substr(0, npos) takes the whole text as the mantissa.
bool TryParseSaved(std::string_view s, IdleCurrency& out) {
    static const text::NumberSeparators kInvariant = text::NumberSeparators::Invariant();
    const std::size_t hash = s.find('#');
    double m = 0.0;
    if (!text::ParseFloat(s.substr(0, hash), kInvariant, m)) return false;
    int e = 0;
    if (hash != std::string_view::npos) {
        std::string_view second = s.substr(hash + 1);
        second = second.substr(0, second.find('#'));
        if (!text::ParseInt(second, e)) return false;
    }
    out = IdleCurrency(m, e);
    return true;
}

// Saved texts can be any length; a log line shows the start.
std::string Shortened(std::string_view s) {
    constexpr std::size_t kShown = 64;
    return s.size() <= kShown ? std::string(s) : std::string(s.substr(0, kShown)) + "...";
}

}  // namespace

bool IdleCurrencyExtension::IsUsable(const IdleCurrency& value) {
    const double m = value.Value();
    if (!std::isfinite(m)) return false;
    std::int64_t e = value.Exp();
    // The exponent once the mantissa is in [0.1, 1): (450, 0) gives 0 + floor(2.65) + 1 = 3. Zero
    // is skipped because log10(0) is minus infinity, which no integer can hold. The 64-bit sum
    // cannot overflow near the int limits.
    if (m != 0.0) e += static_cast<std::int64_t>(std::floor(std::log10(std::fabs(m)))) + 1;
    // Both exponents must fit: (5e-300, 1000000200) normalises to 999999901 but is still refused
    // for the stored one.
    return std::llabs(value.Exp()) <= kUsableExponent && std::llabs(e) <= kUsableExponent;
}

bool IdleCurrencyExtension::TryParseUsable(std::string_view s, IdleCurrency& out) {
    IdleCurrency parsed;
    if (!TryParseSaved(s, parsed) || !IsUsable(parsed)) return false;
    out = parsed;
    return true;
}

IdleCurrency IdleCurrencyExtension::SetValueFromString(std::string_view s,
                                                       const IdleCurrency& idleCurrency) {
    IdleCurrency parsed;
    return TryParseSaved(s, parsed) ? parsed : idleCurrency;
}

IdleCurrency IdleCurrencyExtension::LoadIdleCurrencyFromPreference(
    std::string_view key, const IdleCurrency& defaultValue) {
    if (!engine::PlayerPrefs::HasKey(key)) return defaultValue;
    const std::string stored = engine::PlayerPrefs::GetString(key);
    IdleCurrency parsed;
    // Kept apart from the usability test so that the report can tell the two failures apart.
    const bool parses = TryParseSaved(stored, parsed);
    if (parses && IsUsable(parsed)) return parsed;
    // The text stays until the next save replaces it.
    ReportUnusableOnce(key, "Saved amount \"" + std::string(key) + "\" holds \"" +
                                Shortened(stored) + "\", which " +
                                (parses ? "is too large to use" : "is no amount") +
                                "; the default is used");
    return defaultValue;
}

void IdleCurrencyExtension::SaveIdleCurrencyFromPreference(std::string_view key,
                                                           const IdleCurrency& value) {
    engine::PlayerPrefs::SetString(key, GetStringForSave(value));
}

IdleCurrency IdleCurrencyExtension::ConvertStringToIdleCurrency(std::string_view s,
                                                                const IdleCurrency& defaultValue) {
    return SetValueFromString(s, defaultValue);
}

}  // namespace MyCurrency
