/*
 * Keeps preferences in a vector sorted by key, and owns the process-wide store behind the static
 * facade. Setters funnel into one insert-or-replace step; getters find the entry by binary search
 * and then check which type it holds. Installing a store replaces the shared pointer and advances
 * a counter.
 */
#include "engine/prefs/Preferences.h"

#include <algorithm>

namespace engine {

const PrefEntry* MemoryPreferenceStore::Find(std::string_view key) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const PrefEntry& e, std::string_view k) { return e.key < k; });
    // The search stops at the first key not less than the wanted one, so equality must be checked:
    // with "a" and "c" stored, "b" lands on "c". The pointer lasts only until an insertion.
    return (it != entries_.end() && it->key == key) ? &*it : nullptr;
}

void MemoryPreferenceStore::Put(std::string_view key, std::variant<int, float, std::string> value) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const PrefEntry& e, std::string_view k) { return e.key < k; });
    if (it != entries_.end() && it->key == key) {
        // Replaces the type along with the value, so a key never has two entries.
        it->value = std::move(value);
    } else {
        entries_.insert(it, PrefEntry{std::string(key), std::move(value)});
    }
}

void MemoryPreferenceStore::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void MemoryPreferenceStore::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

int MemoryPreferenceStore::GetInt(std::string_view key, int defaultValue) const {
    const PrefEntry* e = Find(key);
    if (e == nullptr) return defaultValue;
    // No conversion between types: an int 3 read through GetFloat gives the default.
    const int* v = std::get_if<int>(&e->value);
    return v != nullptr ? *v : defaultValue;
}

float MemoryPreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    const PrefEntry* e = Find(key);
    if (e == nullptr) return defaultValue;
    const float* v = std::get_if<float>(&e->value);
    return v != nullptr ? *v : defaultValue;
}

std::string MemoryPreferenceStore::GetString(std::string_view key,
                                             std::string_view defaultValue) const {
    const PrefEntry* e = Find(key);
    if (e == nullptr) return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&e->value);
    return v != nullptr ? *v : std::string(defaultValue);
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

std::vector<PrefEntry> MemoryPreferenceStore::All() const {
    return entries_;
}

namespace {
std::unique_ptr<PreferenceStore>& Installed() {
    // Built on first use, so it works even during static initialisation.
    static std::unique_ptr<PreferenceStore> store = std::make_unique<MemoryPreferenceStore>();
    return store;
}
unsigned long generation = 0;
}  // namespace

PreferenceStore& PlayerPrefs::Store() {
    return *Installed();
}

void PlayerPrefs::Install(std::unique_ptr<PreferenceStore> store) {
    // A null argument becomes an empty memory store, so Store() can always dereference. References
    // taken from Store() earlier dangle after this.
    Installed() = store ? std::move(store) : std::make_unique<MemoryPreferenceStore>();
    ++generation;
}

unsigned long PlayerPrefs::Generation() {
    return generation;
}

}  // namespace engine
