#pragma once
// The screen's hit flash when the robot's attack lands on the player: the image shows at full
// colour for 0.2 s, then its scale and alpha follow the two curves over effectTime seconds and
// it hides. A new flash restarts the effect.
#include "engine/animation/AnimationCurve.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine::ui {
class Image;
}

class DamageEffectView final : public engine::Component {
  public:
    engine::Ref<engine::ui::Image> image;
    float effectTime = 0.5f;
    // Its alpha is overwritten with the curve's value while the effect runs.
    engine::Color color = engine::Color::Hex(0xff2a2a, 0.55f);
    engine::AnimationCurve scaleCurve = engine::AnimationCurve::Linear(0, 1, 1, 1.15f);
    engine::AnimationCurve colorCurve = engine::AnimationCurve::Linear(0, 0.55f, 1, 0);

    void DisplayDamageEffect();
    // Whether a flash is showing.
    bool isShowing() const;
    void OnCloned(const engine::CloneMap& map) override;

  private:
    engine::Routine Effect();
    engine::RoutineId running_{};
};
