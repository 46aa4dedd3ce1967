#pragma once
// The bot's standard strategies, in the order it asks them each frame (the first that wants
// the finger plays). A new one (a fight's buttons and meter, a mid-track encounter, the shop,
// the reward meter) is a Strategy in its own file and one line in StandardStrategies, before
// the run when it must win over it (a panel over the track, the start screen's shop).
#include <memory>
#include <vector>

#include "autoplay/AutoplaySettings.h"
#include "autoplay/Strategy.h"

namespace autoplay {

std::vector<std::unique_ptr<Strategy>> StandardStrategies(const AutoplaySettings& settings);

}  // namespace autoplay
