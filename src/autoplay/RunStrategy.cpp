#include "autoplay/RunStrategy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "autoplay/Finger.h"
#include "autoplay/GateChoice.h"
#include "autoplay/Sight.h"
#include "core/Constant.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "runner/GameplayInput.h"
#include "runner/PassEvent.h"
#include "runner/PassTapEvent.h"
#include "runner/PlayerMovemennt.h"

namespace autoplay {

using engine::Vec2;
using engine::Vec3;

namespace {

// The finger is lifted and put down again once it is this close to a side of the screen.
constexpr float kEdgeShare = 0.08f;
// Heights (share of the screen) where the finger goes down: the middle of the lower half,
// clear of the counters at the top and the hint at the bottom.
constexpr float kPressHeights[] = {0.40f, 0.34f, 0.48f, 0.56f, 0.28f};
// The swipe up that jumps: frames of upward movement, how far up (share of the height), how
// long before the gate it lets go (the jump holds the body high for 0.8 s from then), how
// close to the gate's line the body must be, and frames before another may start.
constexpr int kSwipeMoves = 3;
constexpr float kSwipeShare = 0.15f;
constexpr float kReleaseLead = 0.2f;
constexpr float kOnLine = 1.0f;
constexpr long kSwipeRest = 30;

PlayerMovemennt* Runner() {
    GameManager* gm = GameManager::instance;
    return gm ? gm->player.get() : nullptr;
}

// An upward swipe makes the runner jump: the jump feature, a spot where swiping is allowed,
// and the jump tutorial answered.
bool CanJump(const PlayerMovemennt& runner) {
    return VantorInit::IsFeatureEnable(GameFeatureType::Feature_1) && runner.IsSwipeAllowed() &&
           Constant::HasKey_Tutorial_JumpVariant();
}

bool TakesToSurface(const engine::GameObject* go) {
    return go && (go->GetComponent<GameplayInput>() || go->GetComponent<PassEvent>() ||
                  go->GetComponent<PassTapEvent>());
}

}  // namespace

std::optional<Vec2> RunStrategy::PressPoint(float preferX) const {
    const Vec2 screen = sight::ScreenSize();
    for (float dx : {0.0f, 0.08f, -0.08f, 0.16f, -0.16f}) {
        const float x = std::clamp(preferX + dx, 0.2f, 0.8f);
        for (float y : kPressHeights) {
            const Vec2 p{x * screen.x, y * screen.y};
            if (TakesToSurface(sight::PressTarget(p))) return p;
        }
    }
    return std::nullopt;
}

bool RunStrategy::Wants(const BotContext& ctx) {
    const PlayerMovemennt* runner = Runner();
    const GameManager* gm = GameManager::instance;
    if (!runner || !runner->isActiveAndEnabled() || runner->endPath || !runner->isGameRunning ||
        runner->settingsHold())
        return false;
    const engine::GameObject* surface = gm->gameplayInputSurface.get();
    if (!surface || !surface->activeInHierarchy()) return false;
    return ctx.finger.held() || PressPoint(nextPressX_).has_value();
}

void RunStrategy::Yield() {
    haveLast_ = false;
    lastDrag_ = 0.0f;
    swipeStep_ = -1;
}

void RunStrategy::PlaySwipe(BotContext& ctx, Vec2 screen) {
    Finger& finger = ctx.finger;
    haveLast_ = false;
    lastDrag_ = 0.0f;
    if (swipeStep_ == 0) {
        // Up since last frame: down again on the surface, where the finger was.
        const auto p = PressPoint(finger.position().x / std::max(screen.x, 1.0f));
        if (!p || !finger.Press(*p)) {
            swipeStep_ = -1;
            return;
        }
        swipeFrom_ = *p;
        swipeStep_ = 1;
        return;
    }
    if (swipeStep_ <= kSwipeMoves) {
        const float share = static_cast<float>(swipeStep_) / static_cast<float>(kSwipeMoves);
        finger.MoveTo({swipeFrom_.x, swipeFrom_.y + share * kSwipeShare * screen.y});
        ++swipeStep_;
        return;
    }
    finger.Release();  // the swipe counts where it ends
    swipeStep_ = -1;
    swipedFrame_ = ctx.frame;
}

void RunStrategy::Play(BotContext& ctx) {
    PlayerMovemennt* runner = Runner();
    if (!runner) return;
    Finger& finger = ctx.finger;
    const Vec2 screen = sight::ScreenSize();
    if (swipeStep_ >= 0) {
        PlaySwipe(ctx, screen);
        return;
    }
    if (!finger.held()) {
        if (const auto p = PressPoint(nextPressX_)) finger.Press(*p);
        haveLast_ = false;
        lastDrag_ = 0.0f;
        return;
    }
    if (finger.pressedThisFrame()) {
        // The surface measures no movement on the frame of a press.
        haveLast_ = false;
        lastDrag_ = 0.0f;
        return;
    }

    track_.Update(*runner, engine::Time::deltaTime());
    const float body = track_.bodyLateral();
    const Span bounds = track_.bounds();
    if (!runner->IsGateOpen()) {
        // In a trampoline's jump the body does not steer: keep the finger down and still, so
        // the run goes on from the landing.
        haveLast_ = false;
        lastDrag_ = 0.0f;
        return;
    }
    // A gate hanging high is out of reach without a jump: the body passes under it.
    std::vector<Obstruction> ahead = track_.obstructions();
    const bool canJump = CanJump(*runner);
    if (!canJump)
        for (Obstruction& o : ahead)
            std::erase_if(o.gates, [](const GateAhead& g) { return g.raised; });
    const PassLine line =
        PlanPassLine(ctx.settings.run, ahead, body, track_.bodyHalfWidth(), bounds);
    const float goal = line.lateral;
    // A wanted gate hanging high is jumped through: on its line, lift the finger and swipe up
    // so that the swipe ends a moment before the gate.
    const float lead = track_.speed() * (kReleaseLead + static_cast<float>(kSwipeMoves + 2) *
                                                            engine::Time::deltaTime());
    if (line.jump && canJump && ctx.frame - swipedFrame_ > kSwipeRest &&
        std::fabs(goal - body) < kOnLine && line.ahead > 0.0f && line.ahead <= lead) {
        finger.Release();
        swipeStep_ = 0;
        haveLast_ = false;
        lastDrag_ = 0.0f;
        return;
    }

    // Screen pixels per unit across the track, at the body, as the camera shows it now.
    const engine::Transform* mesh = runner->playerMesh.get();
    const Vec3 at = mesh ? mesh->position() : runner->transform().position();
    const Vec3 right = runner->transform().right();
    float perUnit = screen.x / 25.0f;
    const auto here = sight::Project(at);
    const auto beside = sight::Project(at + right);
    if (here && beside && std::fabs(beside->x - here->x) > 1e-3f) perUnit = beside->x - here->x;

    // Learn from the last frame, unless a side of the track or a closed gate held the body.
    if (haveLast_) {
        const bool free = body > bounds.lo + 0.05f && body < bounds.hi - 0.05f &&
                          lastLateral_ > bounds.lo + 0.05f && lastLateral_ < bounds.hi - 0.05f;
        if (free && runner->IsGateOpen())
            steering_.Observe(lastDrag_, (body - lastLateral_) * perUnit);
    }
    lastLateral_ = body;
    haveLast_ = true;

    const float drag = steering_.Drag((goal - body) * perUnit, screen.x);
    const float x = finger.position().x + drag;
    if (drag != 0.0f && (x < kEdgeShare * screen.x || x > (1.0f - kEdgeShare) * screen.x)) {
        // Out of room: lift, and come down on the side that leaves room to drag on.
        finger.Release();
        nextPressX_ = drag > 0.0f ? 0.3f : 0.7f;
        haveLast_ = false;
        lastDrag_ = 0.0f;
        return;
    }
    finger.MoveTo({x, finger.position().y});
    lastDrag_ = drag;
}

}  // namespace autoplay
