#pragma once
// The fight's turns, as a player plays them: each turn the skill card shows a bar of segments
// (x0.5, x1, x2, MISS) with an arrow sweeping over it, and a tap on the card stops the arrow.
// The FIGHT policy says where: best on the strongest segment, miss on the miss segment, random
// at a random moment. The win panel's Continue is tapped once it shows.
#include <optional>
#include <string>

#include "autoplay/Strategy.h"
#include "engine/ui/UiTypes.h"

namespace autoplay {

class FightStrategy final : public Strategy {
  public:
    // How near the segment's middle the arrow must be at the click, as a share of its width.
    float window = 0.3f;
    // Random policy: the chance per frame of tapping once the card is up.
    double randomTapChance = 0.05;

    std::string_view name() const override { return "fight"; }
    bool Wants(const BotContext& ctx) override;
    void Play(BotContext& ctx) override;
    void Yield() override;

  private:
    // The shown segment the policy aims at, or nullopt.
    std::optional<engine::ui::Rect> Aim(const BotContext& ctx) const;

    std::optional<float> lastX_;  // the arrow's screen x the frame before
    long tappedFrame_ = -1000;
    int stillFrames_ = 0;  // frames the arrow has not moved
};

}  // namespace autoplay
