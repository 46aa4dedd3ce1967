#include "autoplay/RewardMeterStrategy.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "autoplay/Finger.h"
#include "autoplay/Sight.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"

namespace autoplay {

namespace {

// The zone with the highest multiplier on its label ("3x"), or nullopt.
std::optional<engine::ui::Rect> BestZone() {
    std::optional<engine::ui::Rect> best;
    float bestValue = -1.0f;
    for (int i = 0; i < 16; ++i) {
        const std::string name = "ZoneLabel" + std::to_string(i);
        const engine::GameObject* label = engine::World::Current().Find(name);
        if (!label) break;
        const auto* text = label->GetComponent<engine::ui::Text>();
        const auto rect = sight::ShownRect(name);
        if (!text || !rect) continue;
        const float value = std::strtof(text->text.c_str(), nullptr);
        if (value > bestValue) {
            bestValue = value;
            best = rect;
        }
    }
    return best;
}

}  // namespace

bool RewardMeterStrategy::Wants(const BotContext& ctx) {
    const auto collect = sight::ShownRect("CollectButton");
    if (!collect) return false;
    const engine::GameObject* button = engine::World::Current().Find("CollectButton");
    if (!button) return false;
    // One tap per screen: the button stops taking clicks once it has paid.
    return ctx.frame - tappedFrame_ > 60 && sight::PressReaches(collect->center(), *button);
}

void RewardMeterStrategy::Yield() {
    lastX_.reset();
}

void RewardMeterStrategy::Play(BotContext& ctx) {
    const auto pointer = sight::ShownRect("Pointer");
    const auto zone = BestZone();
    const auto collect = sight::ShownRect("CollectButton");
    if (!pointer || !zone || !collect) return;
    const float x = pointer->center().x;
    const float speed = lastX_ ? x - *lastX_ : 0.0f;
    lastX_ = x;
    // Where the pointer will be when the click arrives with the release.
    const float atClick = x + speed;
    if (std::abs(atClick - zone->center().x) > zone->width * window) return;
    if (ctx.finger.Tap(collect->center())) tappedFrame_ = ctx.frame;
}

}  // namespace autoplay
