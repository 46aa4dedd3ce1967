#pragma once
// A mid-track robot's skill button, once it has faded in: tapped when the dial's needle is
// where the fight policy wants it. best: out of the red miss wedge (a hit); miss: in it;
// random: at a moment the bot's own draw picks. The tap lands on the next frame, so the needle's next few positions
// (it sweeps on the game clock) must agree with the policy, not only the one shown now.
#include "autoplay/Strategy.h"

class MidPathRobotButtonManager;

namespace autoplay {

class EncounterStrategy final : public Strategy {
  public:
    // Frames ahead that must agree with the policy (the tap lands one frame later).
    int lookAhead = 2;

    std::string_view name() const override { return "encounter"; }
    bool Wants(const BotContext& ctx) override;
    void Play(BotContext& ctx) override;
    void Yield() override { waited_ = 0; }

    // Whether a tap now would meet the policy for this button's dial.
    bool Ready(const MidPathRobotButtonManager& button, FightPolicy policy) const;

  private:
    int waited_ = 0;
    int randomWait_ = -1;
};

}  // namespace autoplay
