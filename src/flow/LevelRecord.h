#pragma once
// The level's share of the record behind --trace and --dump-state: what a level was built
// from, how it ended, and the state of the live level at exit.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>

// The level's trace events are GameManager::WriteLevelStartRecord and
// WriteLevelCompleteRecord, defined with these.
namespace LevelRecord {

// The live level as one object: level, body, runner, camera, coins, robot, open panels. Outside
// the game scene every part but "scene" is null.
nlohmann::ordered_json State();

// The play variant as --variant names it: 0 control, 1 tap, 2 tap with the jump feature.
int VariantNumber();

}  // namespace LevelRecord

// Writes State() to `file`; false with `error` set when it cannot be written.
bool WriteLevelState(const std::filesystem::path& file, std::string& error);
