#pragma once
// A small scene for looking at the runner figure: the figure with its parts 0..unlocked shown,
// standing on a floor under a gradient sky, seen from the front at start-screen distance.
#include <string>

#include "content/Figure.h"

namespace content {

struct FigureLabSettings {
    int unlocked = 4;            // parts numbered up to this one are shown
    std::string state = "Idle";  // animator state to hold
    float stateTime = 0.25f;     // normalised time of the held state
    bool frozen = true;          // hold the pose instead of animating
    // The game's view from behind and above, a three-quarter front view, or from the side.
    enum class View { Behind, Front, Side } view = View::Behind;
    // Instead of the figure: the 81 gate models in a 9 x 9 wall, placed as in a gate.
    bool gateModels = false;
};

// Builds the lab into the current scene; returns the figure.
RunnerBody BuildFigureLab(const FigureLabSettings& settings = {});

}  // namespace content
