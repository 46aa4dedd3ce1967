#pragma once
// The reader of `marrow --import-prefs FILE`: the exact text `--dump-prefs` prints, one
// "key<TAB>type<TAB>value" line per key ("int", "float" or "string"; \\, \t, \n and \r escaped
// in keys and strings). Every line must be right for any key to be written: a line that is not
// three fields, an unknown type or escape, a value that does not fit its type, a key given
// twice, a currency key whose text is no usable amount or a count the game cannot use is an
// error naming the line.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/Preferences.h"

class PreferenceImportError : public std::runtime_error {
  public:
    PreferenceImportError(int line, const std::string& reason)
        : std::runtime_error(reason), line_(line) {}
    int line() const { return line_; }

  private:
    int line_;
};

// The entries in file order. Throws PreferenceImportError for the first bad line.
std::vector<engine::PrefEntry> ParsePreferences(std::string_view text);
