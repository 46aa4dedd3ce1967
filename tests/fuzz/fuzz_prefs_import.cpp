// The --import-prefs reader: any text gives entries or an error naming a line, and what it
// accepts comes back the same after a dump and a second read.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/PreferenceDump.h"
#include "core/PreferenceImport.h"

namespace {

// Equality strict enough for a round trip. The types must match first, so int 1 is not float 1.
// Floats then need two extra rules: NaN counts as equal to NaN, and -0.0 differs from 0.0, neither
// of which == would give.
bool SameValue(const engine::PrefEntry& a, const engine::PrefEntry& b) {
    if (a.value.index() != b.value.index()) return false;
    if (const float* f = std::get_if<float>(&a.value)) {
        const float g = std::get<float>(b.value);
        return std::isnan(*f) ? std::isnan(g) : (*f == g && std::signbit(*f) == std::signbit(g));
    }
    return a.value == b.value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<engine::PrefEntry> entries;
    try {
        entries = ParsePreferences(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const PreferenceImportError& e) {
        // Refusing the text is a fine outcome, but the error must point to a line, counted from 1.
        if (e.line() < 1) std::abort();
        return 0;
    }
    engine::MemoryPreferenceStore store;
    for (const auto& e : entries) {
        // Each value goes in through the setter of its own type, because the comparison at the end
        // also checks the type.
        std::visit(
            [&](const auto& v) {
                using V = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<V, int>) {
                    store.SetInt(e.key, v);
                } else if constexpr (std::is_same_v<V, float>) {
                    store.SetFloat(e.key, v);
                } else {
                    store.SetString(e.key, v);
                }
            },
            e.value);
    }
    if (store.All().size() != entries.size()) std::abort();  // duplicates are refused
    // Outside the try block on purpose: if the reader refuses the program's own dump, the uncaught
    // exception is the finding.
    const std::vector<engine::PrefEntry> again = ParsePreferences(DumpPreferences(store));
    const std::vector<engine::PrefEntry> sorted = store.All();
    if (again.size() != sorted.size()) std::abort();
    for (std::size_t i = 0; i < again.size(); ++i) {
        // Compared by position, so the dump must also keep the order in which the store lists its
        // entries.
        if (again[i].key != sorted[i].key || !SameValue(again[i], sorted[i])) std::abort();
    }
    return 0;
}
