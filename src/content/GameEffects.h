#pragma once
// The effect manager's own content: the coin rains the shop's upgrades play in front of the
// camera (0 the human upgrade, 1 the earning upgrade, 2 a training step) and the trampoline's
// take-off burst. Scene objects: "Main Camera" > "CoinRain0".."CoinRain2"; the template
// "TrampolineJumpEffect".
#include "engine/base/Math.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
class Transform;
}  // namespace engine

class EffectManager;

namespace content {

inline constexpr const char* kTrampolineJumpEffect = "TrampolineJumpEffect";

// A one-shot world-space burst thrown out of a sphere that removes itself when done: the sparks,
// dust and debris of hits, gates and pads are all this with other colours and numbers.
struct BurstDef {
    const char* name = "Burst";
    int count = 20;
    engine::MinMax lifetime{0.35f, 0.7f};
    engine::MinMax speed{3.0f, 6.0f};
    engine::MinMax size{0.25f, 0.5f};
    engine::Color startColor = engine::Color::White();
    engine::Color startColorMax = engine::Color::White();
    engine::Color endColor = engine::Color::White().WithAlpha(0.0f);  // fades out
    float endSizeFactor = 0.3f;
    float gravity = 0.5f;
    float radius = 0.6f;
};

// Registers the burst as a template under its name.
void RegisterBurst(const BurstDef& def);

// Registers the trampoline burst (once per content registration).
void RegisterEffectTemplates();

// Builds the coin rains under the camera, switched off, and hands them and the trampoline burst
// to the effect manager.
void BuildGameEffects(EffectManager& effects, engine::Transform& camera);

}  // namespace content
