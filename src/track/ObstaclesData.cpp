/*
 * Reads the table of template names and picks from it by a wrapping index. Load passes the
 * resource's text to FromJson, which checks the overall shape and then each entry; the first bad
 * entry throws, so a partly filled list is never returned.
 */
#include "track/ObstaclesData.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/DataFile.h"
#include "engine/resource/Resources.h"

const TemplateRef& ObstaclesData::GetObstacleInLoop(int index) const {
    if (obstacleViewData.empty()) throw std::out_of_range("ObstaclesData: no obstacle templates");
    const int n = static_cast<int>(obstacleViewData.size());
    // The remainder of a negative number is negative in C++, hence the second step. With 3
    // entries, -1 gives (-1 + 3) % 3 = 2 and 7 gives 1.
    const int i = ((index % n) + n) % n;
    return obstacleViewData[static_cast<std::size_t>(i)];
}

ObstaclesData ObstaclesData::FromJson(std::string_view json) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(json);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(std::string("obstacles: not valid JSON: ") + e.what());
    }
    if (!doc.is_object() || !doc.contains("obstacles") || !doc["obstacles"].is_array())
        throw std::runtime_error("obstacles: needs an \"obstacles\" list of template names");
    ObstaclesData data;
    // Entries are numbered from 0 in the error text.
    int n = 0;
    for (const auto& e : doc["obstacles"]) {
        if (!e.is_string() || e.get<std::string>().empty())
            throw std::runtime_error("obstacles: entry " + std::to_string(n) +
                                     " must be a template name");
        data.obstacleViewData.push_back(e.get<std::string>());
        ++n;
    }
    return data;
}

ObstaclesData ObstaclesData::Load() {
    return DataFile::LoadAndParse("obstacles", [](std::string_view t) { return FromJson(t); });
}
