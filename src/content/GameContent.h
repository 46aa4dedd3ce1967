#pragma once
// Registers the game's scenes and templates with the engine.
namespace content {
void RegisterGameContent();
}
