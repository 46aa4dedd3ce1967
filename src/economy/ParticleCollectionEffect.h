#pragma once
// Icons that fly across the interface from the place of a pick-up to its counter: coins to the
// coin counter, golden bones to theirs, bullets to the bullet counter. Purely a picture: the
// callers credit the amounts themselves.
//
// Each icon is a clone of `particleTemplate` under this effect's rectangle. It pops in from
// scale 0.01 to 1 in 0.2 s at `fromPosition` (plus a random offset), then closes in on
// `targetPosition`, each frame covering the share t of what is left, t growing by
// frameTime / timeToReach, so it speeds up and lands about timeToReach seconds later. Waits run
// on scaled time; offsets come from the cosmetic stream. Bursts may overlap.
//
// `fromPosition` and the icons share a frame: the effect's rectangle and `fromPosition` are
// centred on the canvas, so a canvas point measured from the canvas centre is an anchored
// position of both.
#include <string>

#include "engine/animation/Tween.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class Camera;
namespace ui {
class Canvas;
class RectTransform;
class UiParticleSystem;
}  // namespace ui
}  // namespace engine

class ParticleCollectionEffect : public engine::Component {
  public:
    // The registered name of the icon's template (a UI object with a rectangle).
    std::string particleTemplate;
    engine::Ref<engine::ui::RectTransform> targetPosition;
    engine::Ref<engine::ui::RectTransform> fromPosition;
    // (min, max) of the random offset added to each icon's start, in canvas units.
    engine::Vec2 randomRangeForFromPositionX{0.0f, 0.0f};
    engine::Vec2 randomRangeForFromPositionY{0.0f, 0.0f};
    float timeToReach = 1.0f;
    engine::Ref<engine::ui::Canvas> canvas;
    // Projects world points onto the canvas; the main camera when unset.
    engine::Ref<engine::Camera> worldCamera;

    // Optional finish: a spark burst from the engine's UI particles where an icon lands, and a
    // short punch of the counter's scale (0 for none).
    engine::Ref<engine::ui::UiParticleSystem> landingBurst;
    int landingBurstCount = 6;
    float targetPunch = 0.12f;
    // Once per icon that lands, after it sits on the target.
    engine::ui::UiEvent<> onIconArrived;

    // `fromPosition` moves to the canvas point of `worldPosition`, then `total` icons leave
    // `delayBetween` seconds apart (the first at once).
    void DisplayEffectUsingWorldPosition(const engine::Vec3& worldPosition, int total,
                                         float delayBetween);
    // The same from a point of the interface given as a world (screen) position.
    void DisplayEffectUIPosition(const engine::Vec3& uiElementWorldPosition, int total,
                                 float delayBetween);
    // One icon from where `fromPosition` stands now.
    void DisplayEffectWithStaticPositionDemo();

    // The canvas point (from the canvas centre) of a world point, as seen by the camera:
    // ((vx - 0.5) * width, (vy - 0.5) * height) of the canvas rectangle. (0, 0) without a
    // camera or canvas.
    engine::Vec2 WorldToCanvasPoint(const engine::Vec3& worldPosition) const;

    // Icons started and not yet landed (or given up), for tests and the level record.
    int iconsInFlight() const { return inFlight_; }

  private:
    engine::Routine Burst(int total, float delayBetween);
    engine::Routine Flight();
    void Land();

    int inFlight_ = 0;
    engine::Tween punch_;
    engine::Vec3 punchBase_{1.0f};
};
