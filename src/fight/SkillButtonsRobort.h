#pragma once
// One skill button of the fight panel: the skill it fires, its uses left, its damage, and the
// bar of segments under it with the sweeping meter. A press stops the meter; the segment whose
// rectangle holds the meter's arrow decides how much of the damage lands.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class TextMesh;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class BarManager;
class MetterReward;
class SkillButtonsManager;

class SkillButtonsRobort final : public engine::Component {
  public:
    engine::Ref<SkillButtonsManager> SKM;
    int skillId = 0;
    int counterOfSkill = 0;
    engine::Ref<engine::ui::Text> counterText;
    engine::Ref<engine::ui::Button> skillButton;
    engine::Ref<engine::ui::Image> skillImage;
    engine::Ref<engine::ui::Image> newSkillImage;  // optional
    float damageForSkill = 0.0f;
    engine::Ref<engine::ui::Text> damageText;
    engine::Ref<engine::ui::Text> damageValue;  // optional
    engine::Ref<MetterReward> metterReward;
    // The bar's segments (each with a BarManager); missObject is the miss segment among them.
    std::vector<engine::Ref<engine::GameObject>> misshitObjects;
    engine::Ref<engine::GameObject> missObject;
    engine::Ref<engine::ui::Image> fillImage;  // the cool-down fill over the button
    bool startFilling = false;
    // The fill grows by 10 / waitTime per second (full after 3 s with 30).
    float waitTime = 30.0f;
    engine::Ref<engine::ui::Image> hand;

    // Wires the press to SkillButtonClicked.
    void Awake() override;
    // Stops the cool-down with the fill full; the control variant's next-skill preview.
    void OnEnable() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;

    // The press: stops the meter, scores the segment under the arrow, lands the damage.
    void SkillButtonClicked();
    // The segment whose rectangle holds the arrow at `arrowLocalX` (in the arrow's parent's
    // local units). An arrow past both ends scores the nearest segment. Null without segments.
    BarManager* SegmentAt(float arrowLocalX) const;
    // The highest damage share among the bar's segments (0 without segments).
    float StrongestSegment() const;
    // The segment the arrow is over now.
    BarManager* SegmentUnderArrow() const;
    // The meter sweeps from one end of the bar to the other as the bar is now.
    void FitMeterToBar();
};
