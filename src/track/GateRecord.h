#pragma once
// What the level's gate rows offer, read from the live rows: for the level record (the rows of
// level_start and layout, the gate event) and for anything that plays the level (the player
// bot reads the rows ahead and steers into or around their gates).
//
// Row indices are positions in the level's row list (the environment's gate rows in layout
// order, the order the passage logic uses); the final row of the control variant, which is not
// in that list, comes last with index = the list's size.
#include <nlohmann/json.hpp>
#include <vector>

#include "core/EnumManager.h"
#include "engine/base/Math.h"
#include "engine/scene/Object.h"

class ChallengeCard;
class GamePlayHandler;

namespace GateRecord {

struct GateView {
    int lane = 0;        // 0 left, 1 right
    bool shown = false;  // seen and passable
    EnumManager::GateType_Child kind = EnumManager::GateType_Child::None;
    EnumManager::checkMathamatics sign = EnumManager::checkMathamatics::None;
    int part = -1;   // part number offered, -1 for none
    int skill = -1;  // skill id offered, -1 for none
    // Across the track in the row's frame (+ right, the runner's lateral x direction); changes
    // while the gate sways.
    float lateral = 0.0f;
    engine::Vec3 position{0.0f};  // world position of the gate's foot
};

struct RowView {
    int index = 0;
    int slot = -1;  // position in the layout (GameManager::allGates), -1 for the final row
    bool collected = false;
    bool last = false;  // the final row of the control variant
    EnumManager::GateChecker layout = EnumManager::GateChecker::None;
    engine::Vec3 position{0.0f};  // world position of the row's centre
    GateView gates[2];
    bool HasShownGate() const { return gates[0].shown || gates[1].shown; }
};

// The level's rows in track order (the environment's gate list), without the final row.
std::vector<engine::Ref<ChallengeCard>> LevelRows();
// Every row with its gates, the final row last. Empty outside a level.
std::vector<RowView> Rows();
GateView Describe(const GamePlayHandler& gate, int lane);
// Index of the row of a gate (see above), -1 when it is in none.
int RowIndex(const GamePlayHandler& gate);

// The record form: [{"index", "slot", "kind", "collected", "gates": [{"lane", "kind", "sign",
// "part", "skill", "lateral", "position"}...]}...]; only shown gates are listed.
nlohmann::ordered_json ToJson(const std::vector<RowView>& rows);
nlohmann::ordered_json RowsJson();

// The gate event: row, lane, kind, sign, part and skill (null when none), and the coins
// credited in the saved text form (null when none).
void TraceGate(int row, int lane, EnumManager::GateType_Child kind,
               EnumManager::checkMathamatics sign, int part, int skill, const char* coins);
void TraceGate(const GamePlayHandler& gate, int part, int skill, const char* coins);
// The layout event, after a re-lay: the rows in the record form.
void TraceLayout();

}  // namespace GateRecord
