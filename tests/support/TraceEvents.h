#pragma once
// The level record (--trace) as the tests read it: one JSON event a line.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// Every event of the file, in order; none when it is missing.
inline std::vector<nlohmann::json> ReadTrace(const std::filesystem::path& file) {
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
    return events;
}

// The events named `name`, in order; with `side`, only that side's ("player" or "robot").
inline std::vector<nlohmann::json> EventsNamed(const std::vector<nlohmann::json>& events,
                                               std::string_view name, std::string_view side = {}) {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& e : events)
        if (e["event"] == name && (side.empty() || e["side"] == side)) out.push_back(e);
    return out;
}

}  // namespace testing_support
