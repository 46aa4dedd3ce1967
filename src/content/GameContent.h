#pragma once
// Registers the game's scenes and templates with the engine.
namespace content {
// The engine demo scene (a lit box, a UI panel), opened with --demo.
inline constexpr int kDemoScene = 100;
// Text resources: "build_number" and the data tables by file name.
void RegisterResources();
// Resources, scenes and templates.
void RegisterGameContent();
}  // namespace content
