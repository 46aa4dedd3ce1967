#pragma once
// The obstacle templates an environment rotates through, level after level (the "obstacles"
// table). The saved rotation index walks this list.
#include <string>
#include <string_view>
#include <vector>

// A template's registered name (engine::Templates).
using TemplateRef = std::string;

class ObstaclesData {
  public:
    std::vector<TemplateRef> obstacleViewData;

    bool empty() const { return obstacleViewData.empty(); }
    // The entry at `index` modulo the list's length, counted forwards for a negative index too
    // (-1 is the last entry). Throws std::out_of_range on an empty list.
    const TemplateRef& GetObstacleInLoop(int index) const;

    // {"obstacles": ["name", ...]}; throws std::runtime_error naming the table and entry at
    // fault (the list may be empty: an environment then gets no obstacles).
    static ObstaclesData FromJson(std::string_view json);
    // The "obstacles" text resource.
    static ObstaclesData Load();
};
