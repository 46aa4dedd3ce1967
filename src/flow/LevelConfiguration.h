#pragma once
// The level controller's editor configuration, read from the "level" data table.
#include <string_view>

class GameManager;

// Sets every configuration field of `gm` from the table's JSON text. A field the table leaves
// out keeps the controller's default. Throws std::runtime_error naming "level.json" and the
// entry when the text is no JSON object or an entry has the wrong type or an impossible value.
void ApplyLevelConfiguration(GameManager& gm, std::string_view json);
