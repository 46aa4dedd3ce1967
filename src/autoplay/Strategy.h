#pragma once
// One thing the player bot knows how to play: the run, a prompt to tap through, and (added by
// their own strategies) a fight's buttons and meters, a mid-track encounter, the shop and the
// reward meter. Each frame the bot asks its strategies in order which one wants the finger;
// the first that does plays the frame. A strategy looks only at what the screen shows and
// acts only through the finger.
#include <cstdint>
#include <random>
#include <string_view>

#include "autoplay/AutoplaySettings.h"

namespace autoplay {

class Finger;

// What a strategy plays with.
struct BotContext {
    Finger& finger;
    const AutoplaySettings& settings;
    // The bot's own draws (a random fight policy); never the game's random streams.
    std::mt19937_64& random;
    long frame = 0;  // frames the bot has seen, from 1
};

class Strategy {
  public:
    virtual ~Strategy() = default;
    // A short name for the log ("run", "prompt", ...).
    virtual std::string_view name() const = 0;
    // Whether there is something for this strategy to do on the screen now.
    virtual bool Wants(const BotContext& ctx) = 0;
    // Plays one frame. It owns the finger from the first frame it plays until another strategy
    // wins; the finger is up when it is handed over.
    virtual void Play(BotContext& ctx) = 0;
    // Another strategy took the finger (or none wants it): forget any gesture under way.
    virtual void Yield() {}
};

}  // namespace autoplay
