/*
 * Moves an arrow or a needle along a ping-pong of the game clock and reads the reward from where
 * it stands. The place is worked out from the absolute time in each Update, not stepped, so a
 * meter that was stopped rejoins the sweep wherever the clock puts it. startRot gates Update, and
 * OnEnable sets it in both uses. GetReward reads the transforms rather than the clock, so it
 * judges the position last set.
 */
#include "economy/MetterReward.h"

#include <algorithm>
#include <cmath>

#include "core/NumberText.h"
#include "economy/MeterAngles.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Graphic.h"
#include "fight/BarManager.h"
#include "fight/SkillButtonsRobort.h"

void MetterReward::OnEnable() {
    if (IsMidPathDial()) {
        StartRotationMidPath();
    } else {
        startRot = true;
    }
}

void MetterReward::StartRotation() {
    startRot = true;
}

void MetterReward::StartRotationMidPath() {
    startRot = true;
    // An empty or reversed interval skips the draw and puts the wedge at leftValue.
    currentPos_ = rightValue > leftValue ? engine::Random::Range(leftValue, rightValue) : leftValue;
    if (engine::Transform* wedge = missObjParent.get())
        wedge->SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(currentPos_)});
    // The needle starts where the sweep is now, not where it was left last time.
    if (engine::Transform* needle = Needle.get())
        needle->SetLocalEulerAngles({0.0f, 0.0f, NeedleAngleAt(engine::Time::timeAsDouble())});
}

// A time of 0.25 gives 0.25 and 1.5 gives 0.5; negative times count as 0.
float MetterReward::PingPong01(float time) {
    const float m = std::fmod(std::max(time, 0.0f), 2.0f);
    return 1.0f - std::fabs(m - 1.0f);
}

// Times 0, 0.5, 1 and 1.5 give -90, 0, 90 and 0 degrees.
float MetterReward::NeedleAngleAt(double time) {
    return MeterAngles::PingPong(time) * 180.0f - 90.0f;
}

void MetterReward::Update() {
    if (!startRot) return;
    if (SkillButtonsRobort* button = skillButtonsRobort.get()) {
        const float p = PingPong01(engine::Time::time());
        if (engine::Transform* arrow = NeedleArrow.get()) {
            engine::Vec3 local = arrow->localPosition();
            local.x = leftSideMaxAngleEnd + (rightSideMaxAngleEnd - leftSideMaxAngleEnd) * p;
            arrow->SetLocalPosition(local);
        }
        if (engine::ui::Text* label = variableText.get()) {
            if (const BarManager* segment = button->SegmentUnderArrow()) {
                // A damagePerc of 15 with damageForSkill 20 gives 30. With no segment under the
                // arrow the last text stays.
                label->text = "Damage : " +
                              MyCurrency::text::ShortestFloat(segment->damagePerc / 10.0f *
                                                              button->damageForSkill) +
                              " pt";
            }
        }
    } else if (IsMidPathDial()) {
        // On the double clock, so the needle's next places can be told ahead (the bot does).
        if (engine::Transform* needle = Needle.get())
            needle->SetLocalEulerAngles({0.0f, 0.0f, NeedleAngleAt(engine::Time::timeAsDouble())});
    }
}

bool MetterReward::IsMidPathDial() const {
    return static_cast<bool>(midPathRobotButtonManager);
}

// The bounds may come in either order, and both count as inside.
bool MetterReward::IsBetween(float testValue, float bound1, float bound2) {
    return testValue >= std::min(bound1, bound2) && testValue <= std::max(bound1, bound2);
}

// Turns a read-back of 350 into -10; a missing needle counts as 0.
float MetterReward::NeedleAngle() const {
    const engine::Transform* needle = Needle.get();
    return needle ? MeterAngles::DeltaAngle(0.0f, needle->localEulerAngles().z) : 0.0f;
}

bool MetterReward::InMissZone(float needleDegrees) const {
    // With the wedge at -5 and a half width of 10, a needle at 4 is 9 off and misses, while one at
    // 6 is 11 off and scores.
    const float off = MeterAngles::DeltaAngle(static_cast<float>(currentPos_), needleDegrees);
    return IsBetween(off, -missHalfWidth, missHalfWidth);
}

bool MetterReward::NeedleInMissZone() const {
    return InMissZone(NeedleAngle());
}

float MetterReward::GetReward() {
    if (IsMidPathDial()) return NeedleInMissZone() ? 0.0f : hitReward;
    if (skillButtonsRobort) {
        // Freezes the arrow at the place being returned; StartRotation or OnEnable sets it going
        // again.
        startRot = false;
        const float x = NeedleArrow ? NeedleArrow->localPosition().x : 0.0f;
        engine::Log::Info("Meter arrow at " + MyCurrency::text::ShortestFloat(x));
        return x;
    }
    return 0.0f;
}

void MetterReward::OnCloned(const engine::CloneMap& map) {
    missObjParent = map.Map(missObjParent);
    Needle = map.Map(Needle);
    NeedleArrow = map.Map(NeedleArrow);
    skillButtonsRobort = map.Map(skillButtonsRobort);
    midPathRobotButtonManager = map.Map(midPathRobotButtonManager);
    variableText = map.Map(variableText);
}
