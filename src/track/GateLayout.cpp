// The gate-row layout of a level. The layout itself (shuffles, the skill rows, dressing the
// gates) arrives with the gates issue, which replaces this file. Until then every row and
// obstacle of the environment stands in its slot, rows first, undressed, and the record lists
// the rows by position only.
#include <nlohmann/json.hpp>

#include "engine/scene/GameObject.h"
#include "flow/GameManager.h"
#include "track/EnvironmentData.h"

void GameManager::SetGeneralData() {
    EnvironmentData* env = env_Data.get();
    allGates.clear();
    if (!env) return;
    for (const auto& row : env->gates) allGates.push_back(row);
    const std::size_t rows = allGates.size();
    for (const auto& obstacle : env->obstacles) allGates.push_back(obstacle);
    for (std::size_t i = 0; i < allGates.size() && i < env->gatesPosTemp.size(); ++i) {
        engine::GameObject* entry = allGates[i].get();
        const engine::GameObject* slot = env->gatesPosTemp[i].get();
        if (!entry || !slot) continue;
        engine::Vec3 euler = slot->transform().localEulerAngles();
        // Rows stand across the track: turned a quarter about the vertical axis.
        if (i < rows) euler.y += 90.0f;
        entry->transform().SetLocalPosition(slot->transform().localPosition());
        entry->transform().SetLocalEulerAngles(euler);
    }
}

void GameManager::ClearAll() {}

nlohmann::ordered_json GameManager::RowsRecord() const {
    return nlohmann::ordered_json::array();
}
