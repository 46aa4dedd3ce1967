/*
 * Flies copies of an icon template across the canvas with tweens and reports the end through a
 * callback. Both flights build their icons with MakeIcon, which returns null when no template can
 * be used. The fight opening runs as a coroutine over many icons and two targets, while the
 * mid-path flight is one tween with a completion handler. In both, onDone runs before the icons
 * are destroyed.
 */
#include "fight/SkillFallingEffectView.h"

#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "fight/SkillManager.h"

namespace {

engine::Vec3 WorldOf(const engine::Ref<engine::ui::RectTransform>& target,
                     const engine::Vec3& fallback) {
    return target ? target->transform().position() : fallback;
}

}  // namespace

engine::GameObject* SkillFallingEffectView::MakeIcon(const engine::ui::SpritePtr& sprite,
                                                     const engine::Vec3& at) {
    std::string templ = iconTemplate;
    // The skill manager's template wins whenever it is set, even if iconTemplate is set too.
    if (SkillManager* sm = SkillManager::instance; sm && !sm->midPathSkillTemplate.empty())
        templ = sm->midPathSkillTemplate;
    if (templ.empty() || !engine::Templates::Has(templ)) {
        engine::Log::Error("SkillFallingEffectView: no icon template");
        return nullptr;
    }
    engine::GameObject& icon = engine::Templates::Instantiate(templ, &transform());
    // A template without children still flies, but shows its own picture instead of the sprite.
    if (icon.transform().childCount() > 0) {
        if (auto* image =
                icon.transform().GetChild(0)->gameObject().GetComponent<engine::ui::Image>())
            image->sprite = sprite;
    }
    icon.transform().SetPosition(at);
    return &icon;
}

void SkillFallingEffectView::DoSkillFallingAnimationForEndFight(
    std::vector<engine::ui::SpritePtr> sprites, std::vector<engine::Vec3> positions,
    std::function<void()> onDone) {
    // The lists are moved into the coroutine's own parameters, so they last across its waits after
    // this call has returned.
    StartCoroutine(EndFightSequence(std::move(sprites), std::move(positions), std::move(onDone)));
}

engine::Routine SkillFallingEffectView::EndFightSequence(std::vector<engine::ui::SpritePtr> sprites,
                                                         std::vector<engine::Vec3> positions,
                                                         std::function<void()> onDone) {
    co_await engine::NextFrame{};
    std::vector<engine::Ref<engine::GameObject>> clones;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        // Sprites beyond the end of positions start from this object's own place.
        const engine::Vec3 at = i < positions.size() ? positions[i] : transform().position();
        if (engine::GameObject* icon = MakeIcon(sprites[i], at)) clones.emplace_back(*icon);
    }
    const engine::Vec3 second = WorldOf(targetPoint2, transform().position());
    for (const auto& c : clones) {
        // The check is repeated after each wait, since an icon may have been destroyed in the
        // meantime.
        if (c) engine::Tweens::Move(c->transform(), second, 0.5f).SetTarget(c->transform());
        co_await engine::WaitForSeconds{0.05f};
    }
    // With 4 icons the last starts at 0.15 s and lands at 0.65 s; this wait ends at about 0.7 s,
    // so the second leg starts after all have arrived.
    co_await engine::WaitForSeconds{0.5f};
    // A missing third target falls back to the second, and the icons then stay where they are.
    const engine::Vec3 third = WorldOf(targetPoint3, second);
    for (const auto& c : clones) {
        if (c) engine::Tweens::Move(c->transform(), third, 0.1f).SetTarget(c->transform());
    }
    co_await engine::WaitForSeconds{0.2f};
    if (onDone) onDone();
    for (const auto& c : clones) {
        if (c) engine::Destroy(*c);
    }
}

void SkillFallingEffectView::DoSkillFallingAnimationForMidPath(engine::ui::SpritePtr sprite,
                                                               engine::Vec3 position,
                                                               std::function<void()> onDone) {
    engine::GameObject* icon = MakeIcon(sprite, position);
    if (!icon) {
        // The callback still runs when no icon could be made, so a caller waiting for it is not
        // left hanging.
        if (onDone) onDone();
        return;
    }
    const engine::Ref<engine::GameObject> ref = *icon;
    engine::Tweens::Move(icon->transform(), WorldOf(targetPoint1, position), 0.5f)
        .SetTarget(icon->transform())
        .OnComplete([ref, done = std::move(onDone)] {
            if (done) done();
            // The icon may already be gone when the tween completes, so the Ref is tested before
            // it is destroyed.
            if (ref) engine::Destroy(*ref, 0.05f);
        });
}

void SkillFallingEffectView::OnCloned(const engine::CloneMap& map) {
    targetPoint1 = map.Map(targetPoint1);
    targetPoint2 = map.Map(targetPoint2);
    targetPoint3 = map.Map(targetPoint3);
}
