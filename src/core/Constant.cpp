/*
 * Reads and writes named values in engine::PlayerPrefs and copies live controller amounts there on
 * request. Int reads and presence tests share one check that treats oversized counts as missing,
 * while the setters write without checking. The Save operations work through a process-wide table
 * with one slot per CurrencySource. RegisterSaveSource puts a getter and a fresh id in the slot,
 * SaveFromSource calls that getter, and the registration object clears the slot when it ends, so a
 * controller must register before its amounts can be saved.
 */
#include "core/Constant.h"

#include <utility>

#include "core/IdleCurrencyExtension.h"
#include "core/UnusableValue.h"
#include "engine/base/Log.h"
#include "engine/prefs/Preferences.h"

namespace {

// An id of 0 marks an empty slot, which is also the default state.
struct SourceSlot {
    Constant::CurrencyGetter getter;
    std::uint64_t id = 0;
};

struct SourceInfo {
    std::string_view key;
    std::string_view field;  // for the log
};

// Rows must follow the enum's order, since IndexOf turns the enumerator straight into an index:
// HumanUpgradeCost is 3 and so the fourth row. A new enumerator without a row still compiles and
// leaves an empty key at the end of the table.
constexpr std::array<SourceInfo, static_cast<std::size_t>(CurrencySource::Count)> kSources{{
    {Constant::MAIN_COINS, "CoinManager.mainCoins"},
    {Constant::ORGAN_COLLECTION_VALUE, "CoinManager.organCollectionValue"},
    {Constant::UPGRADE_ORGAN_COLLECTION_VALUE, "CoinManager.upgradeOrganCollectionValue"},
    {Constant::HUMAN_UPGRADE_COST, "CoinManager.humanUpgradeCost"},
    {Constant::HEALTH_COLLECTION_VALUE, "CoinManager_SwipeGesture.healthCollectionValue"},
    {Constant::POWER_COLLECTION_VALUE, "CoinManager_SwipeGesture.powerCollectionValue"},
    {Constant::UPGRADE_HEALTH_COLLECTION_VALUE,
     "CoinManager_SwipeGesture.upgradeHealthCollectionValue"},
    {Constant::UPGRADE_POWER_COLLECTION_VALUE,
     "CoinManager_SwipeGesture.upgradePowerCollectionValue"},
    {Constant::NEW_VALUE_FOR_NEW_UPDATE, "SkillManager.nextValueForNewUpdate"},
}};

// A function-local static is built on first use, so the table is ready even for a caller that runs
// during static initialisation.
std::array<SourceSlot, static_cast<std::size_t>(CurrencySource::Count)>& Slots() {
    static std::array<SourceSlot, static_cast<std::size_t>(CurrencySource::Count)> slots;
    return slots;
}

// Values outside the table, Count included, come back as kSources.size(), which callers test for
// before indexing. A negative value turns into a huge unsigned one and ends up there too.
std::size_t IndexOf(CurrencySource source) {
    const auto i = static_cast<std::size_t>(source);
    return i < kSources.size() ? i : kSources.size();
}

// Every int key the game raises by one; the three upgrade counters are reached without Constant.
constexpr std::string_view kCountedKeys[] = {
    Constant::CURRENT_LEVEL,       Constant::UPGRADE_ORGAN,
    Constant::FIRST_FIVE_UPGRADE,  Constant::CURRENT_COLLECTED_GOLDEN_BONES,
    Constant::UNLOCKED_WEAPON_ID,  Constant::GETLASTOBSTACLEINDEX,
    Constant::POWER_UPGRADE_LEVEL, Constant::CURRENT_SKILL_UPGRADE_NUM,
    Constant::CURRENT_PLAYER_ID,   Constant::DISABLE_ENEMY_PARTS,
    "coin_upgrade_counter",        "power_upgrade_counter",
    "health_upgrade_counter",
};

// False (reported once) when the stored int of `key` is one the game cannot use.
bool UsableStoredInt(std::string_view key, int& value) {
    // value receives the stored number even when the result is false, so callers must look at the
    // result first.
    value = engine::PlayerPrefs::GetInt(key, 0);
    if (Constant::IsUsableInt(key, value)) return true;
    MyCurrency::ReportUnusableOnce(key, "Saved count \"" + std::string(key) + "\" holds " +
                                            std::to_string(value) +
                                            ", more than the game can count to; it is treated "
                                            "as missing this session");
    return false;
}

// Counts from 1, which keeps 0 free to mean "no registration".
std::uint64_t NextId() {
    static std::uint64_t next = 0;
    return ++next;
}

}  // namespace

// ---------------------------------------------------------------- store access

void Constant::SetInt(std::string_view key, int value) {
    // No limit is applied on writing: 1,000,000,001 stored under "currentLevel" is kept, but
    // GetInt then returns 0 for it.
    engine::PlayerPrefs::SetInt(key, value);
}
int Constant::GetInt(std::string_view key) {
    int value = 0;
    return UsableStoredInt(key, value) ? value : 0;
}
void Constant::SetFloat(std::string_view key, float value) {
    engine::PlayerPrefs::SetFloat(key, value);
}
float Constant::GetFloat(std::string_view key) {
    return engine::PlayerPrefs::GetFloat(key, 0.0f);
}
void Constant::SetString(std::string_view key, std::string_view value) {
    engine::PlayerPrefs::SetString(key, value);
}

// SaveFromSource writes through the same call, so set and saved amounts have the same stored form.
void Constant::SetCurrency(std::string_view key, const MyCurrency::IdleCurrency& value) {
    MyCurrency::IdleCurrencyExtension::SaveIdleCurrencyFromPreference(key, value);
}
std::string Constant::GetString(std::string_view key) {
    return engine::PlayerPrefs::GetString(key, "");
}
bool Constant::Has(std::string_view key) {
    int value = 0;
    // HasKey is needed because an absent key reads as 0, which passes as usable. The int check
    // also runs for float and text keys, but those are not in kCountedKeys, so for them presence
    // alone decides.
    return engine::PlayerPrefs::HasKey(key) && UsableStoredInt(key, value);
}

// The limit is inclusive: 1,000,000,000 is usable and one more is not. Negative counts pass, and
// so does any value of a key outside the list, such as "skill_3".
bool Constant::IsUsableInt(std::string_view key, int value) {
    for (std::string_view counted : kCountedKeys) {
        if (key == counted) return value <= kMaxCount;
    }
    return true;
}

bool Constant::IsCurrencyKey(std::string_view key) {
    for (const SourceInfo& info : kSources) {
        if (info.key == key) return true;
    }
    return false;
}

std::string Constant::SkillKey(int index) {
    return std::string(SKILL) + std::to_string(index);
}
std::string Constant::GestureKey(int index) {
    return std::string(GESTUER) + std::to_string(index);
}

// ---------------------------------------------------------------- save sources

Constant::SourceRegistration::SourceRegistration(SourceRegistration&& other) noexcept
    : source_(other.source_), id_(std::exchange(other.id_, 0)) {}

// Gives up its own slot before taking over the other's id, and leaves the other at 0 so that its
// destructor clears nothing. Registering the same source again into one member works: the new
// registration has already filled the slot, and Reset finds a foreign id and leaves it.
Constant::SourceRegistration& Constant::SourceRegistration::operator=(
    SourceRegistration&& other) noexcept {
    // Without this test a self-move would run Reset and lose the registration.
    if (this != &other) {
        Reset();
        source_ = other.source_;
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Constant::SourceRegistration::Reset() {
    if (id_ == 0) return;
    const std::size_t i = IndexOf(source_);
    // The id decides who may clear the slot. If the old controller holds id 3 and the next one
    // registered as 7, the old one's end leaves slot 7 alone.
    if (i < kSources.size() && Slots()[i].id == id_) Slots()[i] = SourceSlot{};
    id_ = 0;
}

// The latest registration wins, and a replaced one still reports Active() although its getter is
// gone. The getter must stay callable as long as the registration lives. On bad arguments the
// result is inactive and the slot keeps its earlier content.
Constant::SourceRegistration Constant::RegisterSaveSource(CurrencySource source,
                                                          CurrencyGetter getter) {
    const std::size_t i = IndexOf(source);
    if (i >= kSources.size() || !getter) {
        engine::Log::Error("Constant.RegisterSaveSource: no source or no getter given");
        return {};
    }
    const std::uint64_t id = NextId();
    Slots()[i] = SourceSlot{std::move(getter), id};
    return SourceRegistration(source, id);
}

bool Constant::HasSaveSource(CurrencySource source) {
    const std::size_t i = IndexOf(source);
    return i < kSources.size() && Slots()[i].id != 0;
}

// Returns an empty view for a value outside the table.
std::string_view Constant::SaveKey(CurrencySource source) {
    const std::size_t i = IndexOf(source);
    return i < kSources.size() ? kSources[i].key : std::string_view{};
}

// Indexes the tables without a range check, so it must be given a real source; the Save operations
// each pass a fixed one. The operation name serves only the log message.
void Constant::SaveFromSource(CurrencySource source, std::string_view operation) {
    const std::size_t i = IndexOf(source);
    const SourceInfo& info = kSources[i];
    const SourceSlot& slot = Slots()[i];
    // Returning here leaves the amount saved earlier under the key untouched.
    if (slot.id == 0) {
        engine::Log::Error("Constant." + std::string(operation) + ": no live " +
                           std::string(info.field) + " to save under \"" + std::string(info.key) +
                           "\"; nothing written");
        return;
    }
    // The getter runs now, so the amount written is the current one, not the one at registration.
    MyCurrency::IdleCurrencyExtension::SaveIdleCurrencyFromPreference(info.key, slot.getter());
}

void Constant::SaveMainCoins() {
    SaveFromSource(CurrencySource::MainCoins, "SaveMainCoins");
}
void Constant::SaveOrganCollectionValue() {
    SaveFromSource(CurrencySource::OrganCollectionValue, "SaveOrganCollectionValue");
}
void Constant::SaveUpgradeOrganCollectionValue() {
    SaveFromSource(CurrencySource::UpgradeOrganCollectionValue, "SaveUpgradeOrganCollectionValue");
}
void Constant::SaveHumanUpgradeCost() {
    SaveFromSource(CurrencySource::HumanUpgradeCost, "SaveHumanUpgradeCost");
}
void Constant::SaveHealthCollectionValue() {
    SaveFromSource(CurrencySource::HealthCollectionValue, "SaveHealthCollectionValue");
}
void Constant::SavePowerCollectionValue() {
    SaveFromSource(CurrencySource::PowerCollectionValue, "SavePowerCollectionValue");
}
void Constant::SaveUpgradeHealthCollectionValue() {
    SaveFromSource(CurrencySource::UpgradeHealthCollectionValue,
                   "SaveUpgradeHealthCollectionValue");
}
void Constant::SaveUpgradePowerCollectionValue() {
    SaveFromSource(CurrencySource::UpgradePowerCollectionValue, "SaveUpgradePowerCollectionValue");
}
// Lands in the key that Set_NewValueForNewUpgrade writes, despite the differing names of
// operation, source and key.
void Constant::SaveNewValueForNewUpgrade() {
    SaveFromSource(CurrencySource::NextValueForNewUpdate, "SaveNewValueForNewUpgrade");
}
