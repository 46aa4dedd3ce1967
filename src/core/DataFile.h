#pragma once
// The data tables of data/*.json as errors name them: a table is loaded by its name
// ("runner") but a person fixes its file ("data/runner.json"), so every table's error starts
// with its file.
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace DataFile {

// "data/<table>.json".
std::string Path(std::string_view table);
// The table's text. A table the build does not hold (its file was missing when the game was
// built) throws std::runtime_error naming the file.
std::string Load(std::string_view table);
// A loader's message starting with the file: a leading "<table>: " or "<table>.json: " becomes
// the file, any other message gets the file in front.
std::string Named(std::string_view table, std::string_view message);

// build(text) on the given text, its std::runtime_error naming the table's file.
template <class Build>
auto Parse(std::string_view table, std::string_view text, Build&& build) {
    try {
        return std::forward<Build>(build)(text);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(Named(table, e.what()));
    }
}

// The table loaded and built; every error names its file.
template <class Build>
auto LoadAndParse(std::string_view table, Build&& build) {
    const std::string text = Load(table);
    return Parse(table, text, std::forward<Build>(build));
}

}  // namespace DataFile
