#pragma once
// The game's scenes, by the index they are registered under. Code that loads or tests for a
// scene names it here, never by a bare number.
namespace SceneId {

inline constexpr int Loading = 0;  // start-up: publisher and ads objects, the loading bar
inline constexpr int Intro = 1;    // the first-start story cards
inline constexpr int Game = 2;     // a level
inline constexpr int Demo = 100;   // the engine demo (`marrow --demo`)

}  // namespace SceneId
