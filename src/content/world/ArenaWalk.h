#pragma once
// The walk-to-the-robot sequences of the level-end arena.
#include "engine/base/Math.h"

class LevelEndView;

namespace content::world {

// Where the walk goes, in the arena's local frame (the entry at the origin, the robot along +Z).
struct WalkLayout {
    float stepsStartZ = 4.0f;  // the entry steps rise from here...
    float stepsEndZ = 8.0f;    // ...to the ring's canvas here
    float ringTop = 1.2f;
    float fightSpotZ = 27.0f;  // where the player stops in front of the robot
    engine::Vec3 cameraPosition{-15.0f, 13.0f, 6.0f};  // the arena camera's fight position
    engine::Vec3 cameraTarget{0.0f, 8.0f, 31.0f};
};

// Puts the three sequences (control, tap and jump style) on the view.
void AddWalkSequences(LevelEndView& view, const WalkLayout& layout = {});

}  // namespace content::world
