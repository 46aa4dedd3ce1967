/*
 * Taps the skill button of an open mid-track panel at a moment that suits the fight policy. Wants
 * and Play both look the button up afresh through ShownButton, so only the random wait is kept
 * between frames. Play first lifts a held finger, then waits for the fade, and only then asks
 * Ready or counts towards the draw.
 */
#include "autoplay/EncounterStrategy.h"

#include <random>

#include "autoplay/Finger.h"
#include "economy/MetterReward.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Ui.h"
#include "runner/MidPathRobotButtonManager.h"
#include "runner/MidPathRobotPanel.h"

namespace autoplay {

namespace {

constexpr float kShownAlpha = 0.99f;

// The shown button of the open mid-track panel whose tap target is on screen, or null.
MidPathRobotButtonManager* ShownButton() {
    MidPathRobotPanel* panel = MidPathRobotPanel::Find();
    if (!panel || !panel->gameObject().activeInHierarchy()) return nullptr;
    MidPathRobotButtonManager* button = panel->shownButton();
    if (!button || !button->skillButton || !button->metterReward) return nullptr;
    engine::ui::Button& tap = *button->skillButton;
    if (!tap.gameObject().activeInHierarchy() || !tap.IsInteractable()) return nullptr;
    return button;
}

}  // namespace

bool EncounterStrategy::Ready(const MidPathRobotButtonManager& button, FightPolicy policy) const {
    const MetterReward& meter = *button.metterReward;
    const double now = engine::Time::timeAsDouble();
    // When the frame time is zero, a thirtieth of a second stands in, so that the later samples
    // still differ from the current one.
    const double step = engine::Time::deltaTime() > 0.0f ? engine::Time::deltaTime() : 1.0 / 30.0;
    for (int k = 0; k <= lookAhead; ++k) {
        // With lookAhead at 2 this tests now, one step on and two steps on. A needle that crosses
        // the zone's edge between them fails for either policy.
        const bool inside = meter.InMissZone(MetterReward::NeedleAngleAt(now + step * k));
        if (inside != (policy == FightPolicy::miss)) return false;
    }
    return true;
}

bool EncounterStrategy::Wants(const BotContext& ctx) {
    (void)ctx;
    return ShownButton() != nullptr;
}

void EncounterStrategy::Play(BotContext& ctx) {
    MidPathRobotButtonManager* button = ShownButton();
    if (!button || ctx.finger.tapping()) return;
    if (ctx.finger.held()) {
        ctx.finger.Release();  // the run's finger comes up first
        return;
    }
    // A player taps what can be seen: the button is fading in for its first moments.
    if (const engine::ui::CanvasGroup* group = button->canvasGroup.get();
        group && group->alpha < kShownAlpha)
        return;
    bool go = false;
    if (ctx.settings.fight == FightPolicy::random) {
        if (randomWait_ < 0) randomWait_ = std::uniform_int_distribution<int>(0, 45)(ctx.random);
        // A draw of 3 lets three calls pass and goes on the fourth; a draw of 0 goes at once.
        go = waited_++ >= randomWait_;
    } else {
        go = Ready(*button, ctx.settings.fight);
    }
    if (!go) return;
    const engine::Vec2 at =
        engine::ui::RectOf(button->skillButton->gameObject()).screenRect().center();
    // Cleared only when the tap is accepted, so a refused random tap is tried again on the next
    // call.
    if (ctx.finger.Tap(at)) {
        waited_ = 0;
        randomWait_ = -1;
    }
}

}  // namespace autoplay
