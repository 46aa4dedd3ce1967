/*
 * Gives the finger to one strategy a frame: the first in insertion order whose Wants says yes is
 * the one that plays. When the winner changes, the old one gets Yield and a held finger is lifted
 * before the new one plays. The driver set by Install captures this bot, so the destructor has to
 * uninstall it.
 */
#include "autoplay/PlayerBot.h"

#include <string>

#include "autoplay/Sight.h"
#include "autoplay/Strategies.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"

namespace autoplay {

PlayerBot::PlayerBot(AutoplaySettings settings, std::uint64_t seed)
    : settings_(settings), random_(seed) {}

PlayerBot::~PlayerBot() {
    Uninstall();
}

void PlayerBot::Add(std::unique_ptr<Strategy> strategy) {
    if (strategy) strategies_.push_back(std::move(strategy));
}

void PlayerBot::Install() {
    engine::Input::SetDriver([this] { Frame(); });
    installed_ = true;
}

void PlayerBot::Uninstall() {
    // A bot that was never installed must not clear a driver that another one set.
    if (!installed_) return;
    engine::Input::SetDriver({});
    installed_ = false;
}

void PlayerBot::Frame() {
    ++frame_;
    // Lives until Frame returns, so Wants and Play share one cached look at the screen.
    const sight::FrameView view;
    finger_.BeginFrame();
    BotContext ctx{finger_, settings_, random_, frame_};
    Strategy* winner = nullptr;
    for (const auto& s : strategies_) {
        if (s->Wants(ctx)) {
            winner = s.get();
            break;
        }
    }
    if (winner != active_) {
        if (active_) active_->Yield();
        engine::Log::Info(
            "autoplay: " + std::string(winner ? winner->name() : std::string_view("idle")) +
            " at bot frame " + std::to_string(frame_));
        // Set before the early return below, so next frame sees no change and the winner plays at
        // once.
        active_ = winner;
        // A gesture of the last owner must not run into the new one's: lift first.
        if (finger_.held()) {
            finger_.Release();
            return;
        }
    }
    if (!winner) {
        if (finger_.held()) finger_.Release();
        return;
    }
    if (finger_.changedThisFrame() && !finger_.held() && !finger_.pressedThisFrame()) {
        // The finger lifted this frame (a tap's release): the owner plays on next frame.
        return;
    }
    winner->Play(ctx);
}

std::unique_ptr<PlayerBot> MakePlayerBot(const AutoplaySettings& settings, std::uint64_t seed) {
    auto bot = std::make_unique<PlayerBot>(settings, seed);
    for (auto& s : StandardStrategies(settings)) bot->Add(std::move(s));
    return bot;
}

}  // namespace autoplay
