#pragma once
// Saved values the game cannot use (a number that would overflow on its next change) are
// reported once per key and session, however often the key is read: every level reloads the
// scene and reads its keys again.
#include <string_view>

namespace MyCurrency {

// Logs `message` as a warning unless this key was reported since the store was installed.
void ReportUnusableOnce(std::string_view key, std::string_view message);

}  // namespace MyCurrency
