/*
 * Remembers reported keys in a function-local set and logs a key's warning only when the set did
 * not hold it yet.
 */
#include "core/UnusableValue.h"

#include <set>
#include <string>

#include "engine/base/Log.h"
#include "engine/prefs/Preferences.h"

namespace MyCurrency {

void ReportUnusableOnce(std::string_view key, std::string_view message) {
    static std::set<std::string, std::less<>> reported;
    static unsigned long generation = 0;
    // A newly installed store may warn about the same keys again.
    if (generation != engine::PlayerPrefs::Generation()) {
        reported.clear();
        generation = engine::PlayerPrefs::Generation();
    }
    if (!reported.emplace(key).second) return;
    engine::Log::Warning(message);
}

}  // namespace MyCurrency
