/*
 * Prepares two kinds of particle effect in two different ways. Coin rains are real objects under
 * the camera, built once with the scene, kept switched off and reused. Bursts are only registered
 * as templates: a fresh object is made from the name for each use and destroys itself when
 * finished. The effect manager therefore holds the rains themselves but just a name for the burst,
 * which has to be registered before it is asked for.
 */
#include "content/GameEffects.h"

#include <string>

#include "engine/base/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "presentation/EffectManager.h"

namespace content {

using engine::Color;
using engine::GameObject;

namespace {

// Coins fall for 1.2 s from a wide strip above the view; the last ones land before the manager
// switches the rain off 2 s after it started.
constexpr int kCoinRains = 3;
// The last coin can leave at 1.2 s and lives at most 0.8 s, so it is gone by 2.0 s. Lengthening
// either would let the switch-off cut coins in mid-air.
constexpr float kRainSeconds = 1.2f;

GameObject& BuildCoinRain(int i, engine::Transform& camera) {
    GameObject& go = GameObject::Create("CoinRain" + std::to_string(i), &camera);
    // In the camera's space: above the view and a few metres ahead, so the coins cross it.
    go.transform().SetLocalPosition({0.0f, 4.5f, 9.0f});
    auto& ps = go.AddComponent<engine::ParticleSystem>();
    ps.looping = false;
    ps.duration = kRainSeconds;
    ps.playOnAwake = false;
    // 70 a second over 1.2 s makes about 84 coins, well under the cap of 200 set below.
    ps.rateOverTime = 70.0f;
    ps.startLifetime = {0.6f, 0.8f};
    ps.startSpeed = {0.5f, 2.0f};
    ps.startSize = {0.22f, 0.34f};
    ps.startRotation = {0.0f, 360.0f};
    ps.rotationSpeed = {-360.0f, 360.0f};
    ps.startColor = Color::Hex(0xffd54a);
    ps.startColorMax = Color::Hex(0xffb020);
    ps.gravityModifier = 1.4f;
    ps.shape = engine::ParticleShape::Sphere;
    ps.radius = 3.5f;
    // Local space carries the falling coins along with the camera; in world space they would be
    // left behind as it moves.
    ps.simulationSpace = engine::ParticleSpace::Local;
    ps.maxParticles = 200;
    go.SetActive(false);
    return go;
}

}  // namespace

void RegisterBurst(const BurstDef& def) {
    // The definition is captured by copy because the builder runs later, when the caller's
    // temporary is gone. Its name is copied only as a pointer, so that text must outlive the
    // template, as a literal does.
    engine::Templates::Register(def.name, [def]() -> GameObject& {
        GameObject& go = GameObject::Create(def.name);
        auto& ps = go.AddComponent<engine::ParticleSystem>();
        ps.looping = false;
        ps.duration = 0.2f;
        ps.playOnAwake = false;
        ps.rateOverTime = 0.0f;
        // With a rate of zero, all particles come from this one burst at time 0.
        ps.bursts = {{0.0f, def.count}};
        ps.startLifetime = def.lifetime;
        ps.startSpeed = def.speed;
        ps.startSize = def.size;
        ps.startColor = def.startColor;
        ps.startColorMax = def.startColorMax;
        ps.endColor = def.endColor;
        ps.endSizeFactor = def.endSizeFactor;
        ps.gravityModifier = def.gravity;
        ps.shape = engine::ParticleShape::Sphere;
        ps.radius = def.radius;
        ps.simulationSpace = engine::ParticleSpace::World;
        ps.stopAction = engine::ParticleStopAction::Destroy;
        return go;
    });
}

void RegisterEffectTemplates() {
    // Sparks thrown out of the pad as the runner leaves it, falling back.
    RegisterBurst({.name = kTrampolineJumpEffect,
                   .count = 30,
                   .lifetime = {0.35f, 0.6f},
                   .speed = {4.0f, 7.0f},
                   .size = {0.2f, 0.4f},
                   .startColor = Color::Hex(0x9fe0ff),
                   .startColorMax = Color::White(),
                   .endColor = Color::Hex(0x2f9be8).WithAlpha(0.0f),
                   .endSizeFactor = 0.2f,
                   .gravity = 0.8f,
                   .radius = 0.9f});
}

void BuildGameEffects(EffectManager& effects, engine::Transform& camera) {
    // Clearing first makes a repeated call replace the rains instead of adding three more; a
    // rain's place in the list is its number.
    effects.CoinFallingEffect.clear();
    for (int i = 0; i < kCoinRains; ++i)
        effects.CoinFallingEffect.push_back(BuildCoinRain(i, camera));
    effects.TrampolineJump = kTrampolineJumpEffect;
}

}  // namespace content
