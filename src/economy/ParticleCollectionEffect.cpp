/*
 * Flies cloned icons from a start rectangle to a counter, one routine per icon. Both
 * position-taking entry points move the start rectangle first and then run Burst, which starts a
 * Flight for each icon at the given spacing. Flight waits a frame, clones and places the icon,
 * grows it, homes in on the counter and calls Land for the finish. Flights share the start and
 * target references and read them as they run, so moving the start rectangle also affects icons
 * that have not been cloned yet.
 */
#include "economy/ParticleCollectionEffect.h"

#include <algorithm>

#include "engine/animation/Ease.h"
#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParticles.h"

namespace {

constexpr float kPopScale = 0.01f;
constexpr float kPopSeconds = 0.2f;

// Counts an icon in flight for as long as its routine lives, however the routine ends.
struct FlightCount {
    explicit FlightCount(int& n) : count(n) { ++count; }
    ~FlightCount() { --count; }
    // A copy would lower the count in its destructor without ever having raised it, so copying is
    // ruled out.
    FlightCount(const FlightCount&) = delete;
    FlightCount& operator=(const FlightCount&) = delete;
    int& count;
};

float RandomIn(engine::Vec2 range) {
    // The two bounds may come in either order: (5, -5) still draws from -5 to 5.
    const float lo = std::min(range.x, range.y);
    const float hi = std::max(range.x, range.y);
    return engine::Random::Cosmetic().Range(lo, hi);
}

}  // namespace

engine::Vec2 ParticleCollectionEffect::WorldToCanvasPoint(const engine::Vec3& worldPosition) const {
    const engine::Camera* cam = worldCamera ? worldCamera.get() : engine::Camera::main();
    const engine::ui::Canvas* c = canvas.get();
    if (!c) {
        if (const auto* rt = GetComponent<engine::ui::RectTransform>()) c = rt->rootCanvas();
    }
    if (!cam || !c) return engine::Vec2(0.0f);
    const engine::Vec3 vp = cam->WorldToViewportPoint(worldPosition);
    const engine::Vec2 size = c->rectTransform().size();
    // The viewport centre is 0.5, so on a 1000 x 600 canvas a viewport point of (0.75, 0.5) gives
    // (250, 0).
    return {(vp.x - 0.5f) * size.x, (vp.y - 0.5f) * size.y};
}

void ParticleCollectionEffect::DisplayEffectUsingWorldPosition(const engine::Vec3& worldPosition,
                                                               int total, float delayBetween) {
    if (auto* from = fromPosition.get()) from->anchoredPosition = WorldToCanvasPoint(worldPosition);
    StartCoroutine(Burst(total, delayBetween));
}

void ParticleCollectionEffect::DisplayEffectUIPosition(const engine::Vec3& uiElementWorldPosition,
                                                       int total, float delayBetween) {
    if (auto* from = fromPosition.get()) from->transform().SetPosition(uiElementWorldPosition);
    StartCoroutine(Burst(total, delayBetween));
}

void ParticleCollectionEffect::DisplayEffectWithStaticPositionDemo() {
    const auto* from = fromPosition.get();
    if (!from) return;
    from->Sync();
    // The position goes back to the rectangle it came from, and the zero delay plays no part
    // because Burst does not wait after its last icon.
    DisplayEffectUIPosition(from->transform().position(), 1, 0.0f);
}

engine::Routine ParticleCollectionEffect::Burst(int total, float delayBetween) {
    for (int i = 0; i < total; ++i) {
        StartCoroutine(Flight());
        // Three icons 0.1 s apart start at about 0, 0.1 and 0.2 s. A total of zero or less starts
        // none.
        if (i + 1 < total) co_await engine::WaitForSeconds{delayBetween};
    }
}

engine::Routine ParticleCollectionEffect::Flight() {
    FlightCount counted(inFlight_);
    co_await engine::NextFrame{};
    if (!engine::Templates::Has(particleTemplate)) {
        engine::Log::Error("ParticleCollectionEffect \"" + gameObject().name +
                           "\": no icon template named \"" + particleTemplate + "\"");
        co_return;
    }
    engine::GameObject& iconObject = engine::Templates::Instantiate(particleTemplate, &transform());
    // The icon can be destroyed while this routine is suspended, so it is held by reference and
    // tested again after a wait before it is touched.
    engine::Ref<engine::GameObject> icon(iconObject);
    engine::ui::RectTransform& rect = engine::ui::RectOf(iconObject);
    const engine::ui::RectTransform* from = fromPosition.get();
    const engine::Vec2 start = from ? from->anchoredPosition : engine::Vec2(0.0f);
    rect.anchoredPosition = start + engine::Vec2(RandomIn(randomRangeForFromPositionX),
                                                 RandomIn(randomRangeForFromPositionY));
    iconObject.transform().SetLocalScale(engine::Vec3(kPopScale));
    // Activated only once its place and starting scale are set.
    iconObject.SetActive(true);

    // The pop is stepped here rather than tweened: the shop stops every tween when the run
    // starts, and an icon must never be left half-grown.
    float popped = 0.0f;
    while (popped < kPopSeconds) {
        co_await engine::NextFrame{};
        if (!icon) co_return;
        popped += engine::Time::deltaTime();
        const float k =
            engine::Evaluate(engine::Ease::OutQuad, std::min(popped / kPopSeconds, 1.0f));
        // Halfway through the pop, OutQuad gives 0.75, so the scale is 0.01 + 0.99 * 0.75 =
        // 0.7525. The min above holds the last step at exactly full size.
        icon->transform().SetLocalScale(engine::Vec3(kPopScale + (1.0f - kPopScale) * k));
    }

    float t = 0.0f;
    // A zero or negative time must not divide; the huge rate instead lands the icon on its first
    // step in any frame longer than a microsecond.
    const float rate = timeToReach > 0.0f ? 1.0f / timeToReach : 1e6f;
    co_await engine::NextFrame{};
    while (true) {
        engine::GameObject* go = icon.get();
        const engine::ui::RectTransform* target = targetPosition.get();
        if (!go) co_return;
        if (!target) {
            // The counter went away: nothing to fly to.
            engine::Destroy(*go);
            co_return;
        }
        // The goal is read afresh each frame, so the icon follows a counter that moves.
        target->Sync();
        const engine::Vec3 goal = target->transform().position();
        t += engine::Time::deltaTime() * rate;
        if (t > 1.0f) {
            // Past 1 the step below would overshoot, so the icon is put exactly on the goal. It
            // stays there for one more frame after Land.
            go->transform().SetPosition(goal);
            Land();
            co_await engine::NextFrame{};
            if (icon) engine::Destroy(*icon);
            co_return;
        }
        const engine::Vec3 at = go->transform().position();
        // With timeToReach 1 and frames of 0.1 s, the first step covers 10% of the distance and
        // the second 20% of the remaining 90%, leaving 72%.
        go->transform().SetPosition(at + t * (goal - at));
        co_await engine::NextFrame{};
    }
}

void ParticleCollectionEffect::Land() {
    engine::ui::RectTransform* target = targetPosition.get();
    if (target) {
        if (auto* sparks = landingBurst.get(); sparks && landingBurstCount > 0)
            sparks->Burst(landingBurstCount, target->screenRect().center());
        if (targetPunch > 0.0f) {
            engine::Transform& tt = target->transform();
            // Punches restart from the counter's own scale, so overlapping landings never grow it.
            if (!punch_.IsActive()) punchBase_ = tt.localScale();
            // The old punch must be stopped before the scale is restored, or it could write its
            // own scale over the base that the new punch starts from.
            punch_.Kill();
            tt.SetLocalScale(punchBase_);
            punch_ = engine::Tweens::PunchScale(tt, engine::Vec3(targetPunch), 0.25f, 6, 0.5f)
                         .SetOwner(*this);
        }
    }
    onIconArrived.Invoke();
}
