/*
 * Builds the shop and reward meter tuning from the JSON text of the economy table. Load passes the
 * table text to FromJson, which takes the entries one after another through small checking
 * helpers. The first bad entry throws, so a caller gets a complete EconomySettings or none. The
 * defaults in the struct do not stand in for a missing key.
 */
#include "economy/EconomySettings.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/DataFile.h"
#include "core/IdleCurrencyExtension.h"
#include "engine/resource/Resources.h"

using MyCurrency::IdleCurrency;
using MyCurrency::IdleCurrencyExtension;

namespace {

constexpr const char* kFile = "data/economy.json";

// Joins file, entry and reason into one message, such as "data/economy.json: skinId: outside [0,
// 80]". It does not return, so callers need no fallback after it.
[[noreturn]] void Fail(const std::string& entry, const std::string& why) {
    throw std::runtime_error(std::string(kFile) + ": " + entry + ": " + why);
}

// Returns a reference into j, so j must outlive the result. A key present with null passes here
// and is refused by the caller's type check.
const nlohmann::json& Entry(const nlohmann::json& j, const char* key) {
    if (!j.contains(key)) Fail(key, "missing");
    return j.at(key);
}

// Both bounds are allowed values. The check runs in double before narrowing to float.
float Factor(const nlohmann::json& v, const std::string& key, double lo, double hi) {
    if (!v.is_number()) Fail(key, "not a number");
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi)
        Fail(key, "outside [" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
    return static_cast<float>(d);
}

// Takes only strings, so a plain JSON number is refused. Zero is accepted.
IdleCurrency Amount(const nlohmann::json& j, const char* key) {
    const nlohmann::json& v = Entry(j, key);
    if (!v.is_string()) Fail(key, "not a coin amount in the saved form (such as \"0.5#3\")");
    IdleCurrency out;
    if (!IdleCurrencyExtension::TryParseUsable(v.get<std::string>(), out))
        Fail(key, "not a coin amount in the saved form (such as \"0.5#3\")");
    if (out.Sign() < 0) Fail(key, "negative");
    return out;
}

}  // namespace

EconomySettings EconomySettings::FromJson(const std::string& text) {
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        Fail("(whole file)", std::string("not JSON: ") + e.what());
    }
    // Without this, a file holding a list would be reported as a missing mainCoins.
    if (!j.is_object()) Fail("(whole file)", "not an object");
    EconomySettings s;
    s.mainCoins = Amount(j, "mainCoins");
    s.organCollectionValue = Amount(j, "organCollectionValue");
    s.organCollectionMultiplyer =
        Factor(Entry(j, "organCollectionMultiplyer"), "organCollectionMultiplyer", 0.0, 1000.0);
    s.upgradeOrganCollectionValue = Amount(j, "upgradeOrganCollectionValue");
    s.upgradeOrganCollectionValueMultiplyer =
        Factor(Entry(j, "upgradeOrganCollectionValueMultiplyer"),
               "upgradeOrganCollectionValueMultiplyer", 0.0, 1000.0);
    s.humanUpgradeCost = Amount(j, "humanUpgradeCost");
    s.humanUpgradeMultiplyer =
        Factor(Entry(j, "humanUpgradeMultiplyer"), "humanUpgradeMultiplyer", 0.0, 1000.0);
    s.additionalValue = Amount(j, "additionalValue");
    const nlohmann::json& skin = Entry(j, "skinId");
    // A value written as 80.0 is refused too. The range is checked in long long, before the cast
    // to int could change a huge number.
    if (!skin.is_number_integer()) Fail("skinId", "not a whole number");
    const long long skinId = skin.get<long long>();
    if (skinId < 0 || skinId > 80) Fail("skinId", "outside [0, 80]");
    s.skinId = static_cast<int>(skinId);
    const nlohmann::json& m = Entry(j, "rewardMultiplyers");
    // The meter mirrors the list around its middle zone: three make the five zones.
    if (!m.is_array() || m.size() < 3 || m.size() > 16)
        Fail("rewardMultiplyers", "not a list of 3 to 16 numbers");
    // The struct starts with three built-in multipliers; without clearing, the table's values
    // would be appended behind them.
    s.rewardMultiplyers.clear();
    for (std::size_t i = 0; i < m.size(); ++i) {
        s.rewardMultiplyers.push_back(
            Factor(m.at(i), "rewardMultiplyers[" + std::to_string(i) + "]", 0.0, 1000.0));
    }
    return s;
}

EconomySettings EconomySettings::Load() {
    return DataFile::LoadAndParse("economy",
                                  [](std::string_view t) { return FromJson(std::string(t)); });
}
