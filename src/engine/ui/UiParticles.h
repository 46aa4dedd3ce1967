#pragma once
// Bursts of small pictures in the plane of a UI rectangle (coins, sparks, stars), with an
// optional attractor that pulls each one into a target rectangle, where it lands and is counted:
// coins flying into the coin counter.
//
//   auto& coins = engine::ui::CreateUiObject("CoinBurst", topCanvas).AddComponent<UiParticleSystem>();
//   coins.sprite = coinSprite;
//   coins.attractor = &RectOf(coinCounter);
//   coins.onParticleArrived.AddListener([&] { BumpCounter(); });
//   coins.Burst(8, engine::Vec2(x, y));  // a screen point, e.g. a projected pick-up
//
// It is a graphic: the UI renderer draws it in the canvas draw order, so a system on a canvas
// with a high sortingOrder draws over the whole UI. It never takes the pointer.
//
// Positions, sizes and speeds are in the object's local (canvas) units, the origin at its pivot.
// Simulated in LateUpdate, after game code and tweens moved things this frame, on unscaled time
// unless useUnscaledTime is off, with the cosmetic random stream. Cost: linear in the live
// particles; no allocation once the pool has grown to maxParticles.
#include <vector>

#include "engine/animation/Ease.h"
#include "engine/render/ParticleSystem.h"  // MinMax
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class RectTransform;

struct UiParticle {
    Vec2 position;  // local units
    Vec2 velocity;  // local units per second
    float size;     // start size, local units
    float rotation;
    float angularVelocity;  // degrees per second
    float age;
    float lifetime;
    // The flight to the attractor: where the pull began, once it has.
    bool attracted;
    Vec2 pullFrom;
};

class UiParticleSystem : public Graphic {
  public:
    UiParticleSystem() { raycastTarget = false; }

    // The picture of each particle (shape, colours, icon, texture); null draws a square.
    // The graphic's colour tints it.
    SpritePtr sprite;

    // ---- each particle of a burst --------------------------------------------------------------
    MinMax startLifetime{1.0f};  // seconds; an attracted particle lives until it lands
    MinMax startSpeed{400.0f};
    MinMax startSize{48.0f};
    MinMax startRotation{0.0f};  // degrees
    MinMax rotationSpeed{0.0f};  // degrees per second
    // Launch directions: within `spread` degrees around `direction` (0 right, 90 up).
    float direction = 90.0f;
    float spread = 360.0f;
    // Born this far (at most) from the burst point.
    float spawnRadius = 0.0f;
    float gravity = 0.0f;  // local units per second squared, downwards
    float drag = 2.0f;     // per second: velocity loses drag * dt of itself
    float endSizeFactor = 1.0f;
    // Colour at the end of a free particle's life, blended from the graphic's colour.
    Color endColor = Color::White();
    bool fadeColor = false;
    bool useUnscaledTime = true;
    int maxParticles = 200;

    // ---- the attractor -------------------------------------------------------------------------
    // When set, every particle flies to the centre of this rectangle: after attractDelay seconds
    // of free flight it travels there in attractDuration seconds along attractEase, following
    // the target if it moves, then lands (removed, onParticleArrived). Free particles fly on
    // their own and die at the end of their lifetime, as do all when the attractor is gone.
    Ref<RectTransform> attractor;
    float attractDelay = 0.25f;
    float attractDuration = 0.6f;
    Ease attractEase = Ease::InQuad;
    // Once per particle that lands, after the frame's simulation step.
    UiEvent<> onParticleArrived;

    // Emits `count` particles at the centre of this object's rectangle, or at a screen point
    // (pixels, origin bottom left). Particles beyond maxParticles are not made.
    void Burst(int count);
    void Burst(int count, Vec2 screenPoint);
    void Clear() { particles_.clear(); }

    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<UiParticle>& particles() const { return particles_; }
    bool IsAlive() const { return !particles_.empty(); }
    // Drawn size and colour of a particle now.
    float SizeOf(const UiParticle& p) const;
    Color ColorOf(const UiParticle& p) const;
    // A particle's place on the screen, in pixels.
    Vec2 ScreenPositionOf(const UiParticle& p) const;

    // Advances by dt seconds (LateUpdate does it each frame) and reports the landings.
    void Simulate(float dt);

    bool HitTest(Vec2) const override { return false; }
    void LateUpdate() override;

  private:
    void EmitAt(int count, Vec2 local);
    // The attractor's centre in local units; false without one.
    bool TargetLocal(Vec2& out) const;

    std::vector<UiParticle> particles_;
};

}  // namespace engine::ui
