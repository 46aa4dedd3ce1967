#include "content/DataTables.h"

#include <string>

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

const std::vector<DataTable>& DataTables() {
    // New tables go at the end: the fuzz target picks a loader by its place in this list.
    static const std::vector<DataTable> tables = {
        {"enemies", [](std::string_view json) { (void)EnemyData::FromJson(json); }},
        {"body_parts", [](std::string_view json) { (void)BodyPartsTable::FromJson(json); }},
        {"obstacles", [](std::string_view json) { (void)ObstaclesData::FromJson(json); }},
        {"skies", [](std::string_view json) { (void)SkyBoxHandler::FromJson(json); }},
        {"runner",
         [](std::string_view json) { (void)RunnerSettings::FromJson(std::string(json)); }},
        {"level",
         [](std::string_view json) {
             GameManager gm;
             ApplyLevelConfiguration(gm, json);
         }},
        {"economy",
         [](std::string_view json) { (void)EconomySettings::FromJson(std::string(json)); }},
        {"skills", [](std::string_view json) { (void)SkillTable::FromJson(json); }},
        {"moves", [](std::string_view json) { (void)UnlockGestureData::FromJson(json); }},
    };
    return tables;
}

}  // namespace content
