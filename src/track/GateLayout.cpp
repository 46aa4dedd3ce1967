// The gate-row layout of a level. The layout itself arrives with the gates issue, which
// replaces this file; until then the environment's rows stay as the environment built them and
// the record lists no rows.
#include <nlohmann/json.hpp>

#include "flow/GameManager.h"

void GameManager::SetGeneralData() {}

void GameManager::ClearAll() {}

nlohmann::ordered_json GameManager::RowsRecord() const {
    return nlohmann::ordered_json::array();
}
