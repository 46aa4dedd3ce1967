/*
 * Answers an on-screen prompt with one gesture, then rests for `pause` frames. Seen picks the
 * gesture and its starting point; a tap is a single call, while a swipe is spread over several
 * Play calls counted by swipeStep_. The pause runs from the tap or from the end of the swipe.
 */
#include "autoplay/PromptStrategy.h"

#include "autoplay/Finger.h"
#include "autoplay/Sight.h"

namespace autoplay {

PromptStrategy::Prompt PromptStrategy::Seen(engine::Vec2& where) {
    if (const auto r = sight::FindText(kTap)) {
        where = r->center();
        return Prompt::tap;
    }
    if (const auto r = sight::FindText(kSwipe)) {
        where = r->center();
        return Prompt::swipe;
    }
    if (const auto r = sight::ShownRect(kJumpTutorial)) {
        // Up from below the middle of the panel, so the swipe stays on the screen.
        where = {r->center().x, r->yMin() + 0.35f * r->height};
        return Prompt::swipe;
    }
    return Prompt::none;
}

bool PromptStrategy::Wants(const BotContext& ctx) {
    (void)ctx;
    engine::Vec2 where;
    // A swipe under way keeps the finger even if its prompt vanishes halfway.
    return swipeStep_ >= 0 || Seen(where) != Prompt::none;
}

void PromptStrategy::Yield() {
    // Left set, it would keep Wants true with no prompt shown.
    swipeStep_ = -1;
}

void PromptStrategy::Play(BotContext& ctx) {
    Finger& finger = ctx.finger;
    const engine::Vec2 screen = sight::ScreenSize();
    if (swipeStep_ >= 0) {
        ++swipeStep_;
        // With 5 frames and a share of 0.15, step 1 is 0.03 of the screen height up, and step 5
        // reaches 0.15 and releases.
        const float share = static_cast<float>(swipeStep_) / static_cast<float>(swipeFrames);
        finger.MoveTo({swipeFrom_.x, swipeFrom_.y + share * swipeShare * screen.y});
        if (swipeStep_ >= swipeFrames) {
            finger.Release();
            swipeStep_ = -1;
            lastGesture_ = ctx.frame;
        }
        return;
    }
    // After a tap on frame 100 the next gesture can start on frame 112.
    if (finger.held() || ctx.frame - lastGesture_ < pause) return;
    engine::Vec2 where;
    switch (Seen(where)) {
        case Prompt::tap:
            // On the prompt itself: it is where a person's thumb goes, and never a button.
            if (finger.Tap(where)) lastGesture_ = ctx.frame;
            break;
        case Prompt::swipe:
            if (finger.Press(where)) {
                swipeFrom_ = where;
                swipeStep_ = 0;
            }
            break;
        case Prompt::none:
            break;
    }
}

}  // namespace autoplay
