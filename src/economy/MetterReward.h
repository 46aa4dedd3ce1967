#pragma once
// A small hit meter that sweeps once a second from one end to the other (a ping-pong of the
// game time). Two uses share it:
//  - the damage bar of a fight skill button (skillButtonsRobort set): an arrow slides along the
//    bar between leftSideMaxAngleEnd and rightSideMaxAngleEnd (local x) and the label shows the
//    damage of the segment under it; GetReward stops it and returns the arrow's local x;
//  - the mid-track robot's dial (midPathRobotButtonManager set): a needle swings from -90 to 90
//    degrees over a miss wedge placed at random. GetReward is 0 while the needle points into
//    the wedge (within missHalfWidth degrees of its centre, measured as the turn between the
//    two, so a wedge near 0 catches the needle on either side of 0) and hitReward elsewhere;
//    the dial keeps swinging, its panel hides it.
// A meter with neither set rewards nothing.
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
    float missHalfWidth = 10.0f;  // the dial's wedge, degrees either side of its centre
    float hitReward = 50.0f;      // the dial's reward outside the wedge
    bool startRot = false;
    engine::Ref<engine::ui::Text> variableText;

    void OnEnable() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;

    // The skill bar: starts the sweep.
    void StartRotation();
    // The mid-track dial: places the miss wedge at random (rules stream) in [leftValue,
    // rightValue) and starts the needle where the sweep is now.
    void StartRotationMidPath();
    float GetReward();
    static bool IsBetween(float testValue, float bound1, float bound2);
    // The ping-pong of the game time with length 1: 0 -> 1 -> 0 every 2 s.
    static float PingPong01(float time);
    // Whether this is the mid-track robot's dial.
    bool IsMidPathDial() const;
    // The wedge angle the dial drew (degrees, as drawn).
    int currentPos() const { return currentPos_; }

    // The mid-track needle's angle at a game time: -90 .. 90 degrees.
    static float NeedleAngleAt(double time);
    // The needle's signed angle now (-180 .. 180).
    float NeedleAngle() const;
    // Whether a needle angle (signed degrees) lies in the wedge: what GetReward calls a miss.
    bool InMissZone(float needleDegrees) const;
    bool NeedleInMissZone() const;

  private:
    int currentPos_ = 0;
};
