/*
 * Plays the fight from what is on screen: the meter arrow's movement, the segment labels and the
 * continue button. Wants has to run each frame, because it calls TrackArrow, which works out the
 * arrow's step and steadiness from one frame to the next; Play uses that step to predict the next
 * position. SegmentsAt reads the bar through ReadLabel, Aimed picks the targets, and one press is
 * made per turn. ForgetTurn clears the turn when the arrow stops or the strategy yields.
 */
#include "autoplay/FightStrategy.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <random>
#include <string>

#include "autoplay/Finger.h"
#include "autoplay/Sight.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace autoplay {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

bool FightStrategy::ReadLabel(std::string_view text, Segment& out) {
    text = Trim(text);
    std::string upper(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper == kMissLabel) {
        out.multiplier = 0.0f;
        out.miss = true;
        return true;
    }
    if (upper.size() < 2 || upper[0] != 'X') return false;
    float value = 0.0f;
    const char* first = upper.data() + 1;
    const char* last = upper.data() + upper.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // The whole rest of the label must be a finite number above zero: "x0.5" gives 0.5, while
    // "x2a", "x0" and "xinf" are refused.
    if (ec != std::errc() || end != last || !std::isfinite(value) || value <= 0.0f) return false;
    out.multiplier = value;
    out.miss = false;
    return true;
}

std::vector<FightStrategy::Segment> FightStrategy::SegmentsAt(const engine::ui::Rect& arrow) {
    std::vector<Segment> out;
    const float y = arrow.center().y;
    for (const engine::ui::UiElement& e : engine::ui::CollectUi()) {
        const auto* t = dynamic_cast<const engine::ui::Text*>(e.graphic);
        if (!t || e.alpha <= 0.0f || t->color.a <= 0.0f) continue;
        Segment s;
        if (!ReadLabel(t->text, s)) continue;
        s.rect = t->rectTransform().screenRect();
        if (s.rect.width < 1.0f || y < s.rect.yMin() || y > s.rect.yMax()) continue;
        out.push_back(s);
    }
    return out;
}

std::vector<FightStrategy::Segment> FightStrategy::Aimed(const std::vector<Segment>& segments,
                                                         FightPolicy policy, int lowered) {
    std::vector<Segment> out;
    if (policy == FightPolicy::random) return out;
    if (policy == FightPolicy::miss) {
        for (const Segment& s : segments)
            if (s.miss) out.push_back(s);
        return out;
    }
    // The hit multipliers from the strongest down; `lowered` steps down, the weakest at most.
    std::vector<float> levels;
    for (const Segment& s : segments)
        if (!s.miss) levels.push_back(s.multiplier);
    std::sort(levels.begin(), levels.end(), std::greater<>());
    levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
    if (levels.empty()) return out;
    // Labels x2, x1, x1 and x0.5 give the levels 2, 1 and 0.5. With `lowered` at 1 both x1
    // segments are returned; at 5 the clamp stops at 0.5.
    const float aim = levels[static_cast<std::size_t>(
        std::clamp(lowered, 0, static_cast<int>(levels.size()) - 1))];
    for (const Segment& s : segments)
        if (!s.miss && s.multiplier == aim) out.push_back(s);
    return out;
}

void FightStrategy::TrackArrow(long frame) {
    // A second call in the same frame would measure a step of zero and take the arrow for stopped.
    if (frame == trackedFrame_) return;
    trackedFrame_ = frame;
    const auto arrow = sight::ShownRect(kArrow);
    if (!arrow) {
        arrowX_.reset();
        moving_ = steady_ = false;
        return;
    }
    const float x = arrow->center().x;
    const float step = arrowX_ ? x - *arrowX_ : 0.0f;
    const bool wasMoving = moving_;
    moving_ = std::fabs(step) > 0.01f;
    // The first step after the meter starts jumps from where it stopped; a step is the sweep's
    // own only when the arrow moved the frame before too by about as much (either way).
    const bool steady = moving_ && wasMoving &&
                        std::fabs(std::fabs(step) - std::fabs(step_)) <= 0.5f * std::fabs(step_);
    // A change of direction counts only between two steady steps, which leaves out the jump when
    // the meter restarts.
    if (steady && steady_ && (step > 0.0f) != (step_ > 0.0f)) ++reversals_;
    steady_ = steady;
    if (moving_) step_ = step;
    arrowX_ = x;
}

void FightStrategy::ForgetTurn() {
    turnStart_ = -1;
    randomAt_ = -1;
    reversals_ = 0;
    pressed_ = false;
}

bool FightStrategy::Wants(const BotContext& ctx) {
    TrackArrow(ctx.frame);
    // Keeps the fight in control until the finger has lifted, even if the arrow has stopped by
    // then.
    if (pressed_ && ctx.finger.tapping()) return true;
    if (sight::ShownRect(kContinue)) return true;
    continueSeen_ = -1;
    if (moving_ && sight::ShownRect(kButton)) return true;
    // A stopped arrow ends the turn. This clears pressed_, without which Play would not press on
    // the next turn.
    if (!moving_) ForgetTurn();
    return false;
}

void FightStrategy::Yield() {
    ForgetTurn();
}

void FightStrategy::Play(BotContext& ctx) {
    Finger& finger = ctx.finger;
    if (finger.tapping() || finger.held()) {
        finger.Release();
        return;
    }
    if (const auto cont = sight::ShownRect(kContinue)) {
        if (continueSeen_ < 0) continueSeen_ = ctx.frame;
        // With the button first seen on frame 100 and both limits at 20, the first tap can come on
        // frame 120 and the next on 140. Tap stands last so that only an accepted tap sets
        // lastContinue_.
        if (ctx.frame - continueSeen_ >= continueAfter && ctx.frame - lastContinue_ >= pause &&
            finger.Tap(cont->center()))
            lastContinue_ = ctx.frame;
        return;
    }
    const auto button = sight::ShownRect(kButton);
    const auto arrow = sight::ShownRect(kArrow);
    if (!steady_ || pressed_ || !button || !arrow || !arrowX_) return;
    if (turnStart_ < 0) {
        turnStart_ = ctx.frame;
        reversals_ = 0;
        std::uniform_int_distribution<int> within(0, std::max(randomWithin, 0));
        randomAt_ = ctx.frame + within(ctx.random);
    }
    bool press = false;
    if (ctx.settings.fight == FightPolicy::random) {
        press = ctx.frame >= randomAt_;
    } else {
        // Where the arrow stands when the finger lifts, a frame from now.
        const float next = *arrowX_ + step_;
        // Two reversals make one sweep there and back, so the division gives 0 for 0 or 1
        // reversals and 1 for 2 or 3.
        const std::vector<Segment> aimed =
            Aimed(SegmentsAt(*arrow), ctx.settings.fight, reversals_ / 2);
        if (aimed.empty()) {
            press = true;  // nothing to aim at: any moment will do
        } else {
            // A segment from 100 to 140 with a margin of 2 accepts 102 to 138: an arrow at 95
            // moving 10 a frame is predicted at 105, so the button is pressed.
            for (const Segment& s : aimed)
                press = press || (next >= s.rect.xMin() + margin && next <= s.rect.xMax() - margin);
        }
    }
    if (press && finger.Tap(button->center())) pressed_ = true;
}

}  // namespace autoplay
