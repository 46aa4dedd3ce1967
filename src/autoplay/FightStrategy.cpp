#include "autoplay/FightStrategy.h"

#include <cmath>
#include <cstdlib>
#include <random>

#include "autoplay/Finger.h"
#include "autoplay/Sight.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace autoplay {

namespace {

constexpr const char* kPress = "SkillPress";
constexpr const char* kArrow = "MeterArrow";
constexpr const char* kContinue = "ContinueButton";
// The segment labels a player reads, strongest first.
constexpr const char* kStrongestFirst[] = {"x2", "x1", "x0.5"};
// Frames between two taps: the turn's answer and the next card take longer than this.
constexpr long kPause = 12;
// Frames of an arrow standing still before the card is tapped anyway.
constexpr int kStill = 20;

bool Reachable(const char* name) {
    const auto rect = sight::ShownRect(name);
    const engine::GameObject* go = engine::World::Current().Find(name);
    return rect && go && sight::PressReaches(rect->center(), *go);
}

}  // namespace

std::optional<engine::ui::Rect> FightStrategy::Aim(const BotContext& ctx) const {
    if (ctx.settings.fight == FightPolicy::miss) return sight::ShownRect("Segment_MISS");
    for (const char* label : kStrongestFirst) {
        if (auto r = sight::ShownRect(std::string("Segment_") + label)) return r;
    }
    return std::nullopt;
}

bool FightStrategy::Wants(const BotContext& ctx) {
    if (ctx.frame - tappedFrame_ <= kPause) return Reachable(kPress) || Reachable(kContinue);
    return Reachable(kContinue) || (sight::ShownRect(kPress) && sight::ShownRect(kArrow));
}

void FightStrategy::Yield() {
    lastX_.reset();
}

void FightStrategy::Play(BotContext& ctx) {
    Finger& finger = ctx.finger;
    if (finger.held() || ctx.frame - tappedFrame_ <= kPause) return;
    if (Reachable(kContinue)) {
        if (finger.Tap(sight::ShownRect(kContinue)->center())) tappedFrame_ = ctx.frame;
        return;
    }
    const auto press = sight::ShownRect(kPress);
    const auto arrow = sight::ShownRect(kArrow);
    if (!press || !arrow) return;
    const float x = arrow->center().x;
    const float speed = lastX_ ? x - *lastX_ : 0.0f;
    lastX_ = x;
    stillFrames_ = speed == 0.0f ? stillFrames_ + 1 : 0;
    bool now = false;
    if (stillFrames_ > kStill) {
        // A card whose arrow stands still takes the tap wherever it is (the fight's end).
        now = true;
    } else if (ctx.settings.fight == FightPolicy::random) {
        now = std::bernoulli_distribution(randomTapChance)(ctx.random);
    } else if (const auto aim = Aim(ctx); aim && speed != 0.0f) {
        // Where the arrow will be when the click arrives with the release, a frame later.
        now = std::abs(x + speed - aim->center().x) <= aim->width * window;
    }
    if (now && finger.Tap(press->center())) {
        tappedFrame_ = ctx.frame;
        lastX_.reset();
        stillFrames_ = 0;
    }
}

}  // namespace autoplay
