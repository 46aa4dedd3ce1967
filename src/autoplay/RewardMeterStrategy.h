#pragma once
// The level-complete screen's reward meter: the bot watches the sweeping pointer and taps
// Collect so that the click (on the finger's release, a frame later) lands while the pointer
// is over the zone whose label reads the highest multiplier.
#include <optional>

#include "autoplay/Strategy.h"

namespace autoplay {

class RewardMeterStrategy final : public Strategy {
  public:
    // How near the zone's middle the pointer must be, as a share of the zone's width.
    float window = 0.25f;

    std::string_view name() const override { return "reward"; }
    bool Wants(const BotContext& ctx) override;
    void Play(BotContext& ctx) override;
    void Yield() override;

  private:
    std::optional<float> lastX_;  // the pointer's screen x the frame before
    long tappedFrame_ = -1000;
};

}  // namespace autoplay
