#pragma once
// Flights of skill icons on the canvas: at the fight's opening the run's collected skills fly
// from the upper panel to the fight bars (two legs), and a mid-track robot's consumed skill
// flies to its panel. Each clone is the skill system's mid-path icon template (a canvas object
// whose first child is the icon image); iconTemplate stands in while that one is not set.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "engine/ui/Sprite.h"

namespace engine::ui {
class RectTransform;
}

class SkillFallingEffectView final : public engine::Component {
  public:
    engine::Ref<engine::ui::RectTransform> targetPoint1;
    engine::Ref<engine::ui::RectTransform> targetPoint2;
    engine::Ref<engine::ui::RectTransform> targetPoint3;
    std::string iconTemplate;

    // One clone per sprite at positions[i] (world, i.e. screen pixels): each starts for
    // targetPoint2 (0.5 s) 0.05 s after the one before, then all go to targetPoint3 (0.1 s);
    // onDone runs 0.2 s later and the clones go. Without sprites onDone still runs.
    void DoSkillFallingAnimationForEndFight(std::vector<engine::ui::SpritePtr> sprites,
                                            std::vector<engine::Vec3> positions,
                                            std::function<void()> onDone);
    void DoSkillFallingAnimationForMidPath(engine::ui::SpritePtr sprite, engine::Vec3 position,
                                           std::function<void()> onDone);
    void OnCloned(const engine::CloneMap& map) override;

  private:
    engine::Routine EndFightSequence(std::vector<engine::ui::SpritePtr> sprites,
                                     std::vector<engine::Vec3> positions,
                                     std::function<void()> onDone);
    engine::GameObject* MakeIcon(const engine::ui::SpritePtr& sprite, const engine::Vec3& at);
};
