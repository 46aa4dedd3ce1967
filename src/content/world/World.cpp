/*
 * Fills the template registries of the game world in one call: environments, then obstacles,
 * robots and arenas, in that order.
 */
#include "content/world/Arena.h"
#include "content/world/Environments.h"
#include "content/world/Hazards.h"
#include "content/world/Robots.h"
#include "content/world/WorldNames.h"

namespace content::world {

void RegisterWorldTemplates() {
    RegisterEnvironmentTemplates();
    RegisterObstacleTemplates();
    RegisterRobotTemplates();
    RegisterArenaTemplates();
}

}  // namespace content::world
