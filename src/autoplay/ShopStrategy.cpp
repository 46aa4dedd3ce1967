#include "autoplay/ShopStrategy.h"

#include <algorithm>

#include "autoplay/Finger.h"
#include "autoplay/Sight.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"

namespace autoplay {

namespace {

constexpr const char* kButtons[] = {"OrganButton", "EarningButton", "SkillButton"};

engine::GameObject* Named(std::string_view name) {
    return engine::World::Current().Find(name);
}

// A face a player reads as "can buy": strongly coloured, not the grey of an unaffordable button.
bool Coloured(const engine::GameObject& button) {
    const auto* image = button.GetComponent<engine::ui::Image>();
    if (!image) return false;
    engine::Color c = image->color;
    if (image->sprite) {
        const engine::Color& s = image->sprite->color;
        c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
    }
    const float hi = std::max({c.r, c.g, c.b});
    const float lo = std::min({c.r, c.g, c.b});
    return hi - lo > 0.25f;
}

bool PopUpOpen() {
    return sight::ShownRect("UpgradePanel").has_value();
}

// A rewarded video on screen: a player watches it and buys on after it, rather than swiping
// the start screen away the moment it closes.
bool VideoShown() {
    return sight::ShownRect("AdCard").has_value();
}

}  // namespace

void ShopStrategy::NoteLevel() {
    const engine::GameObject* label = Named("CurrentLevel");
    const auto* text = label ? label->GetComponent<engine::ui::Text>() : nullptr;
    const std::string now = text ? text->text : std::string();
    if (now != level_) {
        level_ = now;
        purchases_ = 0;
        videos_ = 0;
    }
}

std::string ShopStrategy::Choice(bool& video) const {
    if (purchases_ >= maxPurchasesPerLevel) return {};
    for (const char* name : kButtons) {
        const auto rect = sight::ShownRect(name);
        const engine::GameObject* button = Named(name);
        if (!rect || !button || !sight::PressReaches(rect->center(), *button)) continue;
        if (sight::ShownRect(std::string(name, std::string_view(name).size() - 6) + "RvButton")) {
            if (videos_ < maxVideosPerLevel) {
                video = true;
                return name;
            }
            continue;
        }
        if (Coloured(*button)) {
            video = false;
            return name;
        }
    }
    return {};
}

bool ShopStrategy::Wants(const BotContext& ctx) {
    if (!sight::ShownRect("StartPanelButtons")) return false;
    // The counts are only read with the start screen shown, so the level it shows is read then.
    NoteLevel();
    // A purchase's pop-up: wait for it (it opens a moment after the tap) rather than run
    // through it.
    if (PopUpOpen() || VideoShown()) return purchases_ > 0;
    if (purchases_ > 0 && ctx.frame - lastTap_ < pause) return true;
    bool video = false;
    return !Choice(video).empty();
}

void ShopStrategy::Play(BotContext& ctx) {
    Finger& finger = ctx.finger;
    if (finger.held() || PopUpOpen() || VideoShown() || ctx.frame - lastTap_ < pause) return;
    bool video = false;
    const std::string name = Choice(video);
    if (name.empty()) return;
    const auto rect = sight::ShownRect(name);
    if (!rect || !finger.Tap(rect->center())) return;
    lastTap_ = ctx.frame;
    ++purchases_;
    if (video) ++videos_;
}

}  // namespace autoplay
