/*
 * Turns a preference store into text by taking a copy of its entries, sorting them by key and
 * appending one line for each. Keys and string values pass through the escaper, since a raw tab or
 * line feed in them would read as a separator. Numbers are appended as they are.
 */
#include "core/PreferenceDump.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include "core/NumberText.h"

namespace {

// The backslash is escaped too, so a stored backslash followed by the letter t becomes \\t and
// stays distinct from a real tab, written \t.
void AppendEscaped(std::string& out, std::string_view s) {
    for (const char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
                break;
        }
    }
}

}  // namespace

std::string DumpPreferences(const engine::PreferenceStore& store) {
    std::vector<engine::PrefEntry> entries = store.All();
    // All() promises key order already; sorting again keeps the dump right for any store.
    std::sort(entries.begin(), entries.end(),
              [](const engine::PrefEntry& a, const engine::PrefEntry& b) { return a.key < b.key; });
    std::string out;
    for (const engine::PrefEntry& e : entries) {
        AppendEscaped(out, e.key);
        out += '\t';
        if (const int* i = std::get_if<int>(&e.value)) {
            out += "int\t";
            out += std::to_string(*i);
        } else if (const float* f = std::get_if<float>(&e.value)) {
            out += "float\t";
            out += MyCurrency::text::ShortestFloat(*f);
        } else {
            // Whatever is neither int nor float must hold a string here, as std::get throws
            // otherwise.
            out += "string\t";
            AppendEscaped(out, std::get<std::string>(e.value));
        }
        out += '\n';
    }
    return out;
}
