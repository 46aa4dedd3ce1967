#pragma once
// The engine demo: a lit box on a track, a sky gradient with fog, a few props, a sparkle
// fountain and a floating label; the scene `marrow --demo` opens. It shows that the renderer,
// the clock and the pointer work, and needs nothing of the game.
namespace content {

// Builds the demo into the current world (a scene builder).
void BuildDemoScene();
// Registers it under the given scene index.
void RegisterDemoScene(int index);

}  // namespace content
