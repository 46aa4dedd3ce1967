#pragma once
// The control-variant fight: presses the skill button when its meter's arrow is over the
// segment the fight policy aims at, and the win panel's continue button. A person watches the
// arrow sweep over the bar, reads the segments' labels ("x2", "x1", "x0.5", "MISS") and presses
// as the arrow comes over the one they want; an arrow that moves is what says the button is
// live (the meter stops when the button is pressed and starts again on the next turn).
//
// The press is scored when the finger lifts, a frame after it goes down, so the bot aims at
// where the arrow will be one frame on. `best` aims at the strongest segment it can hit: when
// a whole sweep passes without the arrow landing on it (a segment narrower than a frame's
// step), it aims one step lower. `miss` aims at the miss segment, `random` presses at a moment
// drawn when the meter starts.
#include <optional>
#include <vector>

#include "autoplay/Strategy.h"
#include "engine/base/Math.h"
#include "engine/ui/UiTypes.h"

namespace autoplay {

class FightStrategy final : public Strategy {
  public:
    // The fight panel's objects and the miss segment's label, as the screen shows them.
    static constexpr const char* kButton = "SkillPress";
    static constexpr const char* kArrow = "MeterArrow";
    static constexpr const char* kContinue = "ContinueButton";
    static constexpr const char* kMissLabel = "MISS";

    // Pixels the predicted arrow keeps from a segment's edges.
    float margin = 2.0f;
    // Frames between two taps of the continue button.
    int pause = 20;
    // Frames the continue button is on screen before the first tap: it grows in with the
    // celebration's banner, which a player sees first.
    int continueAfter = 20;
    // A random press comes within this many frames of the meter starting.
    int randomWithin = 90;

    // One segment of the bar as its label shows it.
    struct Segment {
        engine::ui::Rect rect;
        float multiplier = 0.0f;  // 0 for the miss segment
        bool miss = false;
    };
    // The labelled segments whose rectangles the arrow's vertical middle crosses.
    static std::vector<Segment> SegmentsAt(const engine::ui::Rect& arrow);
    // Reads "x2", "x0.5" (any case) as a multiplier and "MISS" as the miss; false otherwise.
    static bool ReadLabel(std::string_view text, Segment& out);
    // The segments aimed at by `policy` after `lowered` fallbacks (best only): the strongest
    // multiplier but `lowered` steps down (never the miss), the miss segments, or none for
    // random. Empty when there is nothing to aim at.
    static std::vector<Segment> Aimed(const std::vector<Segment>& segments, FightPolicy policy,
                                      int lowered);

    std::string_view name() const override { return "fight"; }
    bool Wants(const BotContext& ctx) override;
    void Play(BotContext& ctx) override;
    void Yield() override;

  private:
    void TrackArrow(long frame);
    void ForgetTurn();

    long trackedFrame_ = -1;
    std::optional<float> arrowX_;  // the arrow's middle, pixels
    float step_ = 0.0f;            // its move over the last frame
    bool moving_ = false;
    bool steady_ = false;  // the last step is the sweep's own (see TrackArrow)
    // The turn under way (from the first frame the arrow is seen moving).
    long turnStart_ = -1;
    long randomAt_ = -1;
    int lowered_ = 0;
    int reversals_ = 0;
    long lastContinue_ = -1000;
    long continueSeen_ = -1;  // the first frame of the continue button on screen
    bool pressed_ = false;
};

}  // namespace autoplay
