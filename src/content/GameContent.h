#pragma once
// Registers the game's scenes and templates with the engine.
namespace content {
// Text resources: "build_number" and the data tables by file name.
void RegisterResources();
// Resources, scenes and templates.
void RegisterGameContent();
}  // namespace content
