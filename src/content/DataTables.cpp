/*
 * Builds, once, the fixed list that pairs each table name with a loader. A loader hands its JSON
 * text and its name to DataFile::Parse together with a small function that turns the text into the
 * table type; the parsed table is then dropped, so running a loader serves to check the text.
 * Callers walk the list or index into it, which makes the order of entries part of the contract.
 */
#include "content/DataTables.h"

#include <string>

#include "core/DataFile.h"
#include "core/EnemyData.h"
#include "economy/EconomySettings.h"
#include "fight/SkillData.h"
#include "fight/UnlockGestureData.h"
#include "flow/GameManager.h"
#include "flow/LevelConfiguration.h"
#include "runner/RunnerSettings.h"
#include "track/BodyPartsTable.h"
#include "track/ObstaclesData.h"
#include "track/SkyBoxHandler.h"

namespace content {

// The list is a function-local static: built on the first call, then shared, so the returned
// reference stays valid for the rest of the run.
const std::vector<DataTable>& DataTables() {
    // New tables go at the end: the fuzz target picks a loader by its place in this list.
    static const std::vector<DataTable> tables = {
        {"enemies",
         [](std::string_view json) {
             // The name is repeated here because load is a plain function pointer: the lambda may
             // capture nothing and cannot see its entry's name field.
             DataFile::Parse("enemies", json,
                             [](std::string_view t) { return EnemyData::FromJson(t); });
         }},
        {"body_parts",
         [](std::string_view json) {
             DataFile::Parse("body_parts", json,
                             [](std::string_view t) { return BodyPartsTable::FromJson(t); });
         }},
        {"obstacles",
         [](std::string_view json) {
             DataFile::Parse("obstacles", json,
                             [](std::string_view t) { return ObstaclesData::FromJson(t); });
         }},
        {"skies",
         [](std::string_view json) {
             DataFile::Parse("skies", json,
                             [](std::string_view t) { return SkyBoxHandler::FromJson(t); });
         }},
        {"runner",
         [](std::string_view json) {
             DataFile::Parse("runner", json, [](std::string_view t) {
                 return RunnerSettings::FromJson(std::string(t));
             });
         }},
        {"level",
         [](std::string_view json) {
             DataFile::Parse("level", json, [](std::string_view t) {
                 // The configuration is applied to an object rather than returned as a table, so a
                 // throwaway GameManager receives it and the 0 merely gives Parse a result.
                 GameManager gm;
                 ApplyLevelConfiguration(gm, t);
                 return 0;
             });
         }},
        {"economy",
         [](std::string_view json) {
             DataFile::Parse("economy", json, [](std::string_view t) {
                 return EconomySettings::FromJson(std::string(t));
             });
         }},
        {"skills",
         [](std::string_view json) {
             DataFile::Parse("skills", json,
                             [](std::string_view t) { return SkillTable::FromJson(t); });
         }},
        {"moves",
         [](std::string_view json) {
             DataFile::Parse("moves", json,
                             [](std::string_view t) { return UnlockGestureData::FromJson(t); });
         }},
    };
    return tables;
}

}  // namespace content
