#pragma once
// The effect manager's own content: the coin rains the shop's upgrades play in front of the
// camera (0 the human upgrade, 1 the earning upgrade, 2 a training step) and the trampoline's
// take-off burst. Scene objects: "Main Camera" > "CoinRain0".."CoinRain2"; the template
// "TrampolineJumpEffect".
namespace engine {
class Transform;
}  // namespace engine

class EffectManager;

namespace content {

inline constexpr const char* kTrampolineJumpEffect = "TrampolineJumpEffect";

// Registers the trampoline burst (once per content registration).
void RegisterEffectTemplates();

// Builds the coin rains under the camera, switched off, and hands them and the trampoline burst
// to the effect manager.
void BuildGameEffects(EffectManager& effects, engine::Transform& camera);

}  // namespace content
