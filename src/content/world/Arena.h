#pragma once
// The level-end arenas ("LevelEndView", "LevelEndView_Jump").
namespace content::world {
void RegisterArenaTemplates();
}
