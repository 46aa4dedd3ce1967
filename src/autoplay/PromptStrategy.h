#pragma once
// Taps through "tap to continue" and swipes through "swipe to continue", wherever a screen
// shows one (the intro's cards, hints over a finished screen), and swipes up through the jump
// tutorial that stops the run in the jump style. A person taps, looks, and taps again if
// nothing happened: one gesture, then a pause.
#include <optional>

#include "autoplay/Strategy.h"
#include "engine/base/Math.h"

namespace autoplay {

class PromptStrategy final : public Strategy {
  public:
    static constexpr const char* kTap = "tap to continue";
    static constexpr const char* kSwipe = "swipe to continue";
    static constexpr const char* kJumpTutorial = "TutorialPanel_JumpVariant";
    // Frames between two gestures.
    int pause = 12;
    // Frames and height (share of the screen) of a swipe upwards.
    int swipeFrames = 5;
    float swipeShare = 0.15f;

    std::string_view name() const override { return "prompt"; }
    bool Wants(const BotContext& ctx) override;
    void Play(BotContext& ctx) override;
    void Yield() override;

  private:
    enum class Prompt { none, tap, swipe };
    static Prompt Seen(engine::Vec2& where);

    long lastGesture_ = -1000;
    int swipeStep_ = -1;  // frame of the swipe under way, or -1
    engine::Vec2 swipeFrom_{0.0f};
};

}  // namespace autoplay
