#pragma once
// The run: presses on the gameplay surface (the touch that closes the start screen also
// starts the run), keeps the finger down, and drags it so the body passes each row and hazard
// ahead where the run policy says (GateChoice). When the finger nears the edge of the screen
// it lifts and comes down again with room to drag. In the jump style a wanted gate that hangs
// high is jumped through with a swipe up just before it. It wants the finger while the runner can
// run: the level's runner is on its path, not held by an encounter, and the gameplay surface
// is shown.
#include <optional>

#include "autoplay/Steering.h"
#include "autoplay/Strategy.h"
#include "autoplay/TrackAhead.h"
#include "engine/base/Math.h"

namespace engine {
class GameObject;
}
class PlayerMovemennt;

namespace autoplay {

class RunStrategy final : public Strategy {
  public:
    std::string_view name() const override { return "run"; }
    bool Wants(const BotContext& ctx) override;
    void Play(BotContext& ctx) override;
    void Yield() override;

    const TrackAhead& track() const { return track_; }
    const Steering& steering() const { return steering_; }

  private:
    // A point that a press would carry to the gameplay surface, near `preferX` (a share of
    // the screen width) when it can.
    std::optional<engine::Vec2> PressPoint(float preferX) const;
    // One frame of the swipe up under way.
    void PlaySwipe(BotContext& ctx, engine::Vec2 screen);

    TrackAhead track_;
    Steering steering_;
    float lastLateral_ = 0.0f;
    float lastDrag_ = 0.0f;
    bool haveLast_ = false;
    // Where the finger comes down next time (share of the width): the side with room.
    float nextPressX_ = 0.5f;
    // The swipe up: -1 none, 0 the finger lifted (down next), then the moves up.
    int swipeStep_ = -1;
    engine::Vec2 swipeFrom_{0.0f};
    long swipedFrame_ = -1000;
};

}  // namespace autoplay
