/*
 * Taps the play button once it is shown and a press at its centre would reach it, then holds off
 * for 30 frames.
 */
#include "autoplay/GalleryStrategy.h"

#include "autoplay/Finger.h"
#include "autoplay/Sight.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace autoplay {

namespace {

constexpr const char* kPlay = "PlayButton";

}  // namespace

bool GalleryStrategy::Wants(const BotContext& ctx) {
    const auto play = sight::ShownRect(kPlay);
    if (!play) return false;
    const engine::GameObject* button = engine::World::Current().Find(kPlay);
    // One tap, then a moment for the gallery to close.
    return button && ctx.frame - tappedFrame_ > 30 && sight::PressReaches(play->center(), *button);
}

void GalleryStrategy::Play(BotContext& ctx) {
    if (ctx.finger.held()) return;
    // Only an accepted tap starts the wait: after one on frame 100, Wants can be true again from
    // frame 131.
    if (const auto play = sight::ShownRect(kPlay); play && ctx.finger.Tap(play->center()))
        tappedFrame_ = ctx.frame;
}

}  // namespace autoplay
