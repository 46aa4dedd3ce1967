/*
 * Runs the flash as one coroutine and keeps its id in running_, so a new request stops the old run
 * before two of them could write to the same image. Progress t grows by frame time over
 * effectTime, and the frame that takes it past 1 draws the end values of both curves before hiding
 * the image.
 */
#include "fight/DamageEffectView.h"

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"

void DamageEffectView::DisplayDamageEffect() {
    if (running_) StopCoroutine(running_);
    running_ = StartCoroutine(Effect());
}

bool DamageEffectView::isShowing() const {
    const engine::ui::Image* i = image.get();
    return i && i->gameObject().activeSelf();
}

engine::Routine DamageEffectView::Effect() {
    engine::ui::Image* i = image.get();
    if (!i) co_return;
    const engine::Ref<engine::ui::Image> ref = *i;
    i->color = color;
    i->gameObject().SetActive(true);
    i->transform().SetLocalScale(engine::Vec3(1.0f));
    co_await engine::WaitForSeconds{0.2f};
    float t = 0.0f;
    // The image may be destroyed between frames, so the reference is tested again on each pass.
    while (ref) {
        // With effectTime 0.5 and a frame of 0.02 s, t grows by 0.04. A zero or negative
        // effectTime adds 2 instead, which avoids the division and ends the flash on the first
        // pass.
        t += effectTime > 0.0f ? engine::Time::deltaTime() / effectTime : 2.0f;
        const float at = t > 1.0f ? 1.0f : t;
        ref->transform().SetLocalScale(engine::Vec3(scaleCurve.Evaluate(at)));
        color.a = colorCurve.Evaluate(at);
        ref->color = color;
        if (t > 1.0f) {
            ref->gameObject().SetActive(false);
            co_return;
        }
        co_await engine::NextFrame{};
    }
}

void DamageEffectView::OnCloned(const engine::CloneMap& map) {
    image = map.Map(image);
}
