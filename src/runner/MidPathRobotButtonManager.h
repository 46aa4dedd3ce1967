#pragma once
// One skill button of the mid-track panel with its hit meter. Tapping it spends one use of
// the skill and, by where the meter's needle stands, hits the robot (coins, the runner's
// attack, the robot falling over in a burst of nuts and bolts) or misses (the robot strikes
// back: GameManager::MidPathRobotMiss). A second later the camera flies back and the run
// resumes.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
namespace ui {
class Button;
class CanvasGroup;
class Image;
class Text;
}  // namespace ui
}  // namespace engine

class MetterReward;
class MidPathRobotPanel;

struct MidPathHitTimings {
    float fadeIn = 0.4f;       // the button's canvas group to alpha 1
    float robotFall = 0.5f;    // after the tap: the robot falls backwards
    float debris = 0.5f;       // after the tap: nuts and bolts
    float coinBurst = 0.3f;    // after the tap: coins fly to the counter, the hit sound
    float resume = 1.0f;       // after the tap: the camera flies back
    float debrisRaise = 0.3f;  // above the robot model's position
};

class MidPathRobotButtonManager : public engine::Component {
  public:
    engine::Ref<MetterReward> metterReward;
    std::vector<engine::Ref<engine::GameObject>> misshitObjects;  // the meter's segments
    engine::Ref<MidPathRobotPanel> MPR;
    engine::Ref<engine::ui::Image> skillImage;
    int counterOfSkill = 0;
    int skillId = 0;
    engine::Ref<engine::ui::Text> counterText;
    engine::Ref<engine::ui::Button> skillButton;
    engine::Ref<engine::ui::CanvasGroup> canvasGroup;  // this button's own
    engine::Ref<engine::GameObject> g;                 // the robot's trigger object
    engine::Ref<engine::GameObject> parentObj;         // the robot model
    MidPathHitTimings timings;

    void Awake() override;
    void OnCloned(const engine::CloneMap& map) override;

    // Fills the button for one skill (uses, id, icon).
    void SetSkill(int id, int uses);
    // The opening: segments shuffled into new sibling places, faded in, meter running, the
    // skill's icon in the upper strip showing one use less.
    void Show();
    void SkillButtonClicked();

  private:
    void Wire();
    bool wired_ = false;
    bool tapped_ = false;
};
