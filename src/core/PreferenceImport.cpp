/*
 * Reads dump text back into preference entries, one line at a time, and stops at the first bad
 * line by throwing an error with its number. Each line is split at its tabs, its key is unescaped,
 * its value is converted by the named type, and the result is then checked against the rules for
 * that key. Entries are returned only when the whole text has passed, so a caller never receives
 * part of a list.
 */
#include "core/PreferenceImport.h"

#include <charconv>
#include <map>
#include <system_error>

#include "core/Constant.h"
#include "core/IdleCurrencyExtension.h"

namespace {

// Field text for an error message: on one line, and not too long to read.
std::string Shown(std::string_view field) {
    constexpr std::size_t kShown = 40;
    std::string out = "\"";
    out += field.size() <= kShown ? field : field.substr(0, kShown);
    if (field.size() > kShown) out += "...";
    return out + "\"";
}

// Reverses the dump's escaping: a backslash and the character after it become one character. An
// unknown pair throws instead of being kept, so a mistyped field cannot turn into a different key
// or value.
std::string Unescaped(std::string_view field, int line) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        // Steps onto the character after the backslash, which the switch then reads; the loop's
        // own ++i moves past it.
        if (++i == field.size())
            throw PreferenceImportError(line, "a lone \\ ends " + Shown(field));
        switch (field[i]) {
            case '\\':
                out += '\\';
                break;
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            default:
                throw PreferenceImportError(
                    line, std::string("unknown escape \\") + field[i] + " in " + Shown(field));
        }
    }
    return out;
}

// T selects the from_chars overload, while type only words the messages, so the two must agree.
template <class T>
T Number(std::string_view text, const char* type, int line) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    // Tested before the general failure so that 3000000000 as an int is reported as out of range,
    // not as malformed.
    if (error == std::errc::result_out_of_range) {
        throw PreferenceImportError(line, Shown(text) + " is outside the " + type + " range");
    }
    // The whole field must be used up: "12 " stops at the space and is refused.
    if (error != std::errc() || rest != end || text.empty()) {
        throw PreferenceImportError(
            line, Shown(text) + " is not " + (type[0] == 'i' ? "an " : "a ") + type);
    }
    return value;
}

engine::PrefEntry ParseLine(std::string_view text, int line) {
    // Checked before splitting, because a string value would otherwise keep the stray character as
    // part of its text.
    if (text.find('\r') != std::string_view::npos) {
        throw PreferenceImportError(line,
                                    "a carriage return (Windows line ends?); the dump "
                                    "writes one as \\r");
    }
    const std::size_t first = text.find('\t');
    // With no first tab, second becomes npos as well, so the next test covers both cases.
    const std::size_t second = first == std::string_view::npos ? first : text.find('\t', first + 1);
    // Exactly two tabs are allowed; one that belongs to a key or string must arrive as \t.
    if (second == std::string_view::npos || text.find('\t', second + 1) != std::string_view::npos) {
        throw PreferenceImportError(line, "expected key<TAB>type<TAB>value");
    }
    const std::string_view keyField = text.substr(0, first);
    const std::string_view type = text.substr(first + 1, second - first - 1);
    const std::string_view value = text.substr(second + 1);
    engine::PrefEntry entry;
    entry.key = Unescaped(keyField, line);
    if (type == "int") {
        const int v = Number<int>(value, "int", line);
        if (!Constant::IsUsableInt(entry.key, v)) {
            throw PreferenceImportError(line, Shown(keyField) + " is a count; " + Shown(value) +
                                                  " is more than the game can count to");
        }
        entry.value = v;
    } else if (type == "float") {
        entry.value = Number<float>(value, "float", line);
    } else if (type == "string") {
        entry.value = Unescaped(value, line);
    } else {
        throw PreferenceImportError(line,
                                    "unknown type " + Shown(type) + " (int, float or string)");
    }
    // Runs after every type branch, so an amount key given as int or float is refused too. The
    // parsed amount is only a check; the entry keeps its text.
    if (Constant::IsCurrencyKey(entry.key)) {
        const std::string* amount = std::get_if<std::string>(&entry.value);
        MyCurrency::IdleCurrency parsed;
        if (amount == nullptr ||
            !MyCurrency::IdleCurrencyExtension::TryParseUsable(*amount, parsed)) {
            throw PreferenceImportError(line, Shown(keyField) +
                                                  " holds an amount: a string in the saved form "
                                                  "such as 0.5#3, not " +
                                                  Shown(value));
        }
    }
    return entry;
}

}  // namespace

std::vector<engine::PrefEntry> ParsePreferences(std::string_view text) {
    std::vector<engine::PrefEntry> entries;
    std::map<std::string, int, std::less<>> firstLine;
    int line = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        ++line;
        std::size_t end = text.find('\n', pos);
        // A last line without a line feed is accepted, and a final line feed adds no empty line.
        if (end == std::string_view::npos) end = text.size();
        engine::PrefEntry entry = ParseLine(text.substr(pos, end - pos), line);
        // Compares unescaped keys. On a duplicate, emplace leaves the map unchanged, so the
        // iterator still gives the first line.
        const auto [it, fresh] = firstLine.emplace(entry.key, line);
        if (!fresh) {
            // Quotes the key as written in the text, so its escapes keep the message on one line.
            throw PreferenceImportError(line, Shown(text.substr(pos, text.find('\t', pos) - pos)) +
                                                  " is given again (first on line " +
                                                  std::to_string(it->second) + ")");
        }
        entries.push_back(std::move(entry));
        pos = end + 1;
    }
    return entries;
}
