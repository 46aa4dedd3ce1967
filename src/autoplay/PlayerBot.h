#pragma once
// The player bot behind --autoplay: plays the game only through the pointer, as a person
// would. It runs as the engine's pointer driver (engine::Input::SetDriver), so each frame it
// looks at the screen as the last frame left it, then presses, drags or releases before that
// frame's pointer events are dispatched, under the headless and the window backend alike.
//
// What it can do lives in strategies (Strategy.h), asked in order each frame; StandardStrategies
// (Strategies.cpp) lists them. When the winner changes while the finger is down, the finger is
// lifted first and the new strategy plays from the next frame; when none wants the finger it is
// lifted.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "autoplay/AutoplaySettings.h"
#include "autoplay/Finger.h"
#include "autoplay/Strategy.h"

namespace autoplay {

class PlayerBot {
  public:
    explicit PlayerBot(AutoplaySettings settings, std::uint64_t seed = 1);
    ~PlayerBot();
    PlayerBot(const PlayerBot&) = delete;
    PlayerBot& operator=(const PlayerBot&) = delete;

    // Asked after those added before.
    void Add(std::unique_ptr<Strategy> strategy);

    // Drives the engine's pointer from now on / no longer. The bot must outlive its install.
    void Install();
    void Uninstall();

    // One frame of play (what the driver calls).
    void Frame();

    const AutoplaySettings& settings() const { return settings_; }
    const Finger& finger() const { return finger_; }
    // The strategy that played the last frame, or null.
    const Strategy* active() const { return active_; }

  private:
    AutoplaySettings settings_;
    std::mt19937_64 random_;
    Finger finger_;
    std::vector<std::unique_ptr<Strategy>> strategies_;
    Strategy* active_ = nullptr;
    long frame_ = 0;
    bool installed_ = false;
};

// The bot with every standard strategy, in order.
std::unique_ptr<PlayerBot> MakePlayerBot(const AutoplaySettings& settings, std::uint64_t seed);

}  // namespace autoplay
