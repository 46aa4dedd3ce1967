/*
 * Remaps a cloned robot's part and twin references through the clone map.
 */
#include "track/EnemyPartsHandler.h"

#include "engine/scene/World.h"

void EnemyPartsHandler::OnCloned(const engine::CloneMap& map) {
    for (auto& p : fightingParts) p = map.Map(p);
    for (auto& p : fightingParts_Temp) p = map.Map(p);
}
