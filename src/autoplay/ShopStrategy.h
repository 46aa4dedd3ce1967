#pragma once
// The start screen's shop: before the run, the bot buys what it can, human upgrade first, then
// earnings, then training, as a player reads the buttons: a coloured face is affordable, a grey
// one is not, and "FREE" over the price is a rewarded video. It waits for each purchase's
// pop-up to close, buys at most a few upgrades and one video a level, then leaves the start
// screen to the run.
#include <string>

#include "autoplay/Strategy.h"

namespace autoplay {

class ShopStrategy final : public Strategy {
  public:
    int maxPurchasesPerLevel = 4;
    int maxVideosPerLevel = 1;
    // Frames between two taps (a pop-up opens 0.25 s after its tap).
    int pause = 15;

    std::string_view name() const override { return "shop"; }
    bool Wants(const BotContext& ctx) override;
    void Play(BotContext& ctx) override;

  private:
    // The button to tap now ("" for none), and whether it plays a video.
    std::string Choice(bool& video) const;
    void NoteLevel();

    std::string level_;  // the level number on screen, to count per level
    int purchases_ = 0;
    int videos_ = 0;
    long lastTap_ = -1000;
};

}  // namespace autoplay
