#pragma once
// The robot gallery that opens the level after a won fight: once it has turned to the next
// robot and shows PLAY, the bot taps it, as a player does to get back to the start screen.
#include "autoplay/Strategy.h"

namespace autoplay {

class GalleryStrategy final : public Strategy {
  public:
    std::string_view name() const override { return "gallery"; }
    bool Wants(const BotContext& ctx) override;
    void Play(BotContext& ctx) override;

  private:
    long tappedFrame_ = -1000;
};

}  // namespace autoplay
