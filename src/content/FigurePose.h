#pragma once
// Poses of the runner figure: joint angles applied to the figure's joints by animator states.
// The fight adds its own states with these helpers (attacks, hits, dances, falls).
#include <array>
#include <functional>

#include "engine/animation/Animator.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Transform.h"

namespace content {

enum class FigureJointId {
    hips,
    spine,
    chest,
    neck,
    head,
    shoulder_r,
    elbow_r,
    wrist_r,
    shoulder_l,
    elbow_l,
    wrist_l,
    thigh_r,
    knee_r,
    ankle_r,
    thigh_l,
    knee_l,
    ankle_l,
};
inline constexpr int kFigureJointCount = 17;
inline constexpr std::array<const char*, kFigureJointCount> kFigureJointNames = {
    "hips",    "spine",   "chest",      "neck",    "head",    "shoulder_r",
    "elbow_r", "wrist_r", "shoulder_l", "elbow_l", "wrist_l", "thigh_r",
    "knee_r",  "ankle_r", "thigh_l",    "knee_l",  "ankle_l"};

// Euler degrees per joint (identity = the rest pose: standing, arms hanging) and an offset of
// the hips from their rest position.
struct JointPose {
    std::array<engine::Vec3, kFigureJointCount> euler{};
    engine::Vec3 hipsOffset{0.0f};
    engine::Vec3& operator[](FigureJointId j) { return euler[static_cast<std::size_t>(j)]; }
    const engine::Vec3& operator[](FigureJointId j) const {
        return euler[static_cast<std::size_t>(j)];
    }
};
JointPose Blend(const JointPose& a, const JointPose& b, float t);

// On the animated object: its joints and their rest positions.
class FigureRig : public engine::Component {
  public:
    std::array<engine::Ref<engine::Transform>, kFigureJointCount> joints{};
    std::array<engine::Vec3, kFigureJointCount> rest{};
    void Apply(const JointPose& pose) const;
    engine::Transform* Joint(FigureJointId j) const {
        return joints[static_cast<std::size_t>(j)].get();
    }
};

// An animator pose from a function of the state's normalised time.
engine::AnimatorPose MakePose(std::function<JointPose(float t)> pose);

// The built-in poses, at normalised time t of their state.
JointPose IdlePose(float t);
JointPose RunPose(float t);
JointPose RunJumpPose(float t);
JointPose TrampolineJumpPose(float t);
JointPose WallHitPose(float t);
JointPose FightStancePose(float t);

}  // namespace content
