#pragma once
// The fight panel's skill buttons (control variant): one button per distinct skill collected
// in the run, in collection order, each with its uses and damage. One button is offered per
// turn, the first whose skill still has uses; every offered turn the miss segment of its bar
// widens by one step and each hit segment narrows by one (never below minSegmentWidth).
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/SceneSingleton.h"
#include "engine/ui/Sprite.h"

namespace engine {
class GameObject;
namespace ui {
class GridLayoutGroup;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class SkillButtonsRobort;

class SkillButtonsManager final : public engine::Component {
  public:
    static inline SkillButtonsManager* instance = nullptr;

    engine::Ref<engine::ui::GridLayoutGroup> gridLayoutGroup;
    std::vector<engine::Ref<SkillButtonsRobort>> sd;
    std::vector<engine::Ref<engine::GameObject>> clickableSkillButtons;
    std::vector<engine::Ref<engine::GameObject>> swipeSkillButtons;
    // The collected skills and their uses, in collection order (the skill system's share).
    std::vector<std::pair<int, int>> skillDic;
    float plusMinusValueForMissHit = 10.0f;
    float widthHit = 0.0f, heightHit = 0.0f, widthMiss = 0.0f, heightMiss = 0.0f;
    // A hit segment is never made narrower than this.
    float minSegmentWidth = 12.0f;
    engine::Ref<engine::GameObject> nextSkillObject;
    engine::Ref<engine::ui::Image> nextSkillImage;
    engine::Ref<engine::ui::Text> skillCounter;
    engine::Ref<engine::ui::Text> counterForSkillText;
    int total = 0;
    engine::Ref<engine::ui::Image> appriciationImage;
    std::vector<engine::ui::SpritePtr> appriciationSprites;
    engine::Ref<engine::ui::Image> xImage;
    std::vector<engine::ui::SpritePtr> xSprites;

    // Becomes the instance, hides its own object and sets the buttons up 1 s later.
    void Awake() override;
    void OnDestroy() override;
    // With skill uses held: fills the buttons with the collected skills.
    void OnEnable() override;

    void SetButtons();
    void SetWidthHeightData_Initially();
    void SetWidthHeightData(SkillButtonsRobort& button);
    // Offers the next skill button for a player turn.
    void CheckIfSkillAvailable_TurnBase();
    void SetNextSkills(int i);
    // Praise picture i with its multiplier picture, grown in and out again.
    void ShowAppriciation(int i);
    // The line under the buttons: "Next " and the uses after the current one, or nothing once
    // no use follows.
    static std::string NextLine(int usesLeft);

    // The button offered now (the last one CheckIfSkillAvailable_TurnBase showed), or null.
    SkillButtonsRobort* offered() const { return offered_.get(); }

  private:
    bool buttonsSet_ = false;
    engine::Ref<SkillButtonsRobort> offered_;
    engine::SceneSingleton<SkillButtonsManager> singleton_{instance, "SkillButtonsManager"};
};
