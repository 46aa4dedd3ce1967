#pragma once
// A small hit meter that sweeps once a second from one end to the other (a ping-pong of the
// game time). Two uses share it:
//  - the damage bar of a fight skill button (skillButtonsRobort set): an arrow slides along the
//    bar between leftSideMaxAngleEnd and rightSideMaxAngleEnd (local x) and the label shows the
//    damage of the segment under it; GetReward stops it and returns the arrow's local x;
//  - the mid-track robot's dial (midPathRobotButtonManager set): a needle swings from -90 to 90
//    degrees over a miss wedge placed at random; GetReward stops it and gives 0 inside the wedge
//    (within 10 degrees) and 50 outside.
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
class Transform;
namespace ui {
class Text;
}
}  // namespace engine

class SkillButtonsRobort;

class MetterReward final : public engine::Component {
  public:
    engine::Ref<engine::Transform> missObjParent;
    int leftValue = -60;
    int rightValue = 60;
    float rewardMultiplier = 1.0f;
    float rightSideMaxAngleEnd = 0.0f;
    float leftSideMaxAngleEnd = 0.0f;
    engine::Ref<engine::Transform> Needle;
    engine::Ref<engine::Transform> NeedleArrow;
    engine::Ref<SkillButtonsRobort> skillButtonsRobort;
    // The mid-track robot's button panel (a MidPathRobotButtonManager) when this is its dial.
    engine::Ref<engine::Component> midPathRobotButtonManager;
    bool startRot = false;
    engine::Ref<engine::ui::Text> variableText;

    void OnEnable() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;

    // The skill bar: starts the sweep.
    void StartRotation();
    // The mid-track dial: places the miss wedge at random and starts the needle.
    void StartRotationMidPath();
    float GetReward();
    static bool IsBetween(float testValue, float bound1, float bound2);
    // The ping-pong of the game time with length 1: 0 -> 1 -> 0 every 2 s.
    static float PingPong01(float time);
    // Whether this is the mid-track robot's dial.
    bool IsMidPathDial() const;
    // The wedge angle the dial uses (after GetReward's sign fold).
    int currentPos() const { return currentPos_; }

  private:
    int currentPos_ = 0;
};
