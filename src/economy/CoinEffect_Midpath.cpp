/*
 * Plays the burst as one coroutine: it waits, collects the start points, clones a coin at each and
 * leaves that coin to tweens that grow, move and remove it. The coroutine does not wait for those
 * tweens; only the time constants keep the two in step. At the end it destroys its own object.
 */
#include "economy/CoinEffect_Midpath.h"

#include <vector>

#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"

namespace {
constexpr float kCoinScale = 1.5f;
constexpr float kGapSeconds = 0.1f;
constexpr float kGrowSeconds = 0.6f;
constexpr float kMoveSeconds = 0.8f;
// Longer than the 0.8 s flight, so a coin rests about 0.1 s at its goal before it goes.
constexpr float kCoinLifeSeconds = 0.9f;
// Must stay above the coin's 0.9 s: the coins are children of this object and would vanish with it
// in mid-flight.
constexpr float kEffectLingerSeconds = 1.2f;
}  // namespace

void CoinEffect_Midpath::Awake() {
    Instance = this;
}

void CoinEffect_Midpath::OnDestroy() {
    // A later effect may have taken Instance over; it must keep it.
    if (Instance == this) Instance = nullptr;
}

void CoinEffect_Midpath::OnEnable() {
    ShowCoinEffect();
}

void CoinEffect_Midpath::ShowCoinEffect() {
    StartCoroutine(CoinBurst());
}

engine::Routine CoinEffect_Midpath::CoinBurst() {
    co_await engine::WaitForSeconds{DelayTime};
    // The start points as they stand now; children added later are not waited for.
    std::vector<engine::Ref<engine::Transform>> starts;
    if (const engine::GameObject* p = Positions.get()) {
        for (engine::Transform* child : p->transform().children()) starts.emplace_back(child);
    }
    const bool haveTemplate = engine::Templates::Has(CoinImage);
    if (!haveTemplate && !starts.empty())
        engine::Log::Error("CoinEffect_Midpath \"" + gameObject().name +
                           "\": no coin template named \"" + CoinImage + "\"");
    for (const auto& start : starts) {
        co_await engine::WaitForSeconds{kGapSeconds};
        const engine::Transform* at = start.get();
        // A start point destroyed during the waits is skipped, but its gap has already passed.
        // Without a template the loop still runs, so the effect still removes itself.
        if (!at || !haveTemplate) continue;
        engine::GameObject& coin = engine::Templates::Instantiate(CoinImage, &transform());
        engine::Transform& ct = coin.transform();
        ct.SetPosition(at->position());
        ct.SetLocalScale(engine::Vec3(kCoinScale));
        coin.SetActive(true);
        ++coinsShown_;
        // Grows from no width and height to its full scale.
        engine::Tweens::Scale(ct, engine::Vec3(0.0f, 0.0f, kCoinScale), kGrowSeconds)
            .From()
            .SetEase(engine::Ease::OutBack)
            .SetUpdate(true);
        if (const engine::GameObject* end = EndPosition.get()) {
            engine::Tweens::Move(ct, end->transform().position(), kMoveSeconds)
                .SetEase(engine::Ease::InBack)
                .SetUpdate(true);
        }
        engine::Ref<engine::GameObject> ref(coin);
        engine::Tweens::DelayedCall(
            kCoinLifeSeconds,
            [ref] {
                if (ref) engine::Destroy(*ref);
            },
            true)
            .SetOwner(coin);
    }
    co_await engine::WaitForSeconds{kEffectLingerSeconds};
    engine::Destroy(gameObject());
}
