#pragma once
// Registers the game's scenes and templates with the engine.
namespace content {
// The engine demo scene (a lit box, a UI panel), opened with --demo.
inline constexpr int kDemoScene = 100;
void RegisterGameContent();
}
