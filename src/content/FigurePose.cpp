/*
 * Computes the runner's joint angles as functions of a state's normalised time and writes them
 * onto its joints. A pose function starts from the rest pose or from a blend with RunPose, sets
 * angles in degrees and returns a JointPose by value. MakePose wraps such a function for the
 * animator: on each call it looks up the FigureRig on the animated object and passes the result to
 * Apply. The pose functions keep no state, so the same t gives the same pose.
 */
#include "content/FigurePose.h"

#include <cmath>

#include "engine/scene/GameObject.h"

namespace content {
namespace {
using J = FigureJointId;
constexpr float kTau = 6.28318530718f;

// Eases from 0 to 1 with no slope at either end: 0.25 gives 0.15625 and 0.5 gives 0.5. Input
// outside that range is clamped first.
float Smooth(float x) {
    x = engine::Mathf::Clamp01(x);
    return x * x * (3.0f - 2.0f * x);
}
}  // namespace

// Interpolates the Euler angles component by component. t is not clamped, so a value outside 0 to
// 1 extrapolates beyond a or b.
JointPose Blend(const JointPose& a, const JointPose& b, float t) {
    JointPose out;
    for (std::size_t i = 0; i < out.euler.size(); ++i)
        out.euler[i] = a.euler[i] + (b.euler[i] - a.euler[i]) * t;
    out.hipsOffset = a.hipsOffset + (b.hipsOffset - a.hipsOffset) * t;
    return out;
}

void FigureRig::Apply(const JointPose& pose) const {
    for (std::size_t i = 0; i < joints.size(); ++i) {
        engine::Transform* t = joints[i].get();
        if (!t) continue;
        t->SetLocalRotation(engine::EulerToQuat(pose.euler[i]));
        // Only the hips are moved; the other joints just turn. The offset is added to the stored
        // rest position, not to the current one, so repeated calls do not drift.
        if (i == static_cast<std::size_t>(J::hips)) t->SetLocalPosition(rest[i] + pose.hipsOffset);
    }
}

engine::AnimatorPose MakePose(std::function<JointPose(float)> pose) {
    return [pose = std::move(pose)](engine::GameObject& go, float t) {
        // An object without a FigureRig is left untouched, and the pose is not even computed.
        if (const FigureRig* rig = go.GetComponent<FigureRig>()) rig->Apply(pose(t));
    };
}

// Arms a little away from the body so the hands clear the hips.
static void ArmsOut(JointPose& p, float degrees) {
    // Adds to the angle already there, so a pose that assigns shoulder z must do so before calling
    // this.
    p[J::shoulder_r].z += degrees;
    p[J::shoulder_l].z -= degrees;
}

JointPose IdlePose(float t) {
    const float s = std::sin(t * kTau);
    JointPose p;
    p.hipsOffset.y = -0.03f + 0.03f * s;
    p[J::chest].x = -2.0f * s;
    p[J::neck].x = 2.0f * s;
    ArmsOut(p, 6.0f + 1.5f * s);
    p[J::elbow_r].x = -12.0f;
    p[J::elbow_l].x = -12.0f;
    p[J::thigh_r].z = 3.0f;
    p[J::thigh_l].z = -3.0f;
    return p;
}

JointPose RunPose(float t) {
    const float phi = t * kTau;
    const float s = std::sin(phi), c = std::cos(phi);
    JointPose p;
    // Legs: the right thigh swings forward (negative X) on the first half.
    p[J::thigh_r].x = -42.0f * s - 8.0f;
    p[J::thigh_l].x = 42.0f * s - 8.0f;
    // The knee folds most while its thigh passes the middle on the way forward: 12 + 70 = 82
    // degrees at t = 0, but only 12 at t = 0.5. The left leg does the same half a cycle later.
    p[J::knee_r].x = 12.0f + 70.0f * std::max(0.0f, c) + 10.0f * std::max(0.0f, -s);
    p[J::knee_l].x = 12.0f + 70.0f * std::max(0.0f, -c) + 10.0f * std::max(0.0f, s);
    p[J::ankle_r].x = -10.0f * s;
    p[J::ankle_l].x = 10.0f * s;
    // Arms opposite to the legs, elbows bent.
    p[J::shoulder_r].x = 40.0f * s;
    p[J::shoulder_l].x = -40.0f * s;
    ArmsOut(p, 10.0f);
    p[J::elbow_r].x = -80.0f - 15.0f * std::max(0.0f, -s);
    p[J::elbow_l].x = -80.0f - 15.0f * std::max(0.0f, s);
    // Lean forward, twist with the stride, bob twice a cycle.
    p[J::spine].x = 10.0f;
    p[J::spine].y = 7.0f * s;
    p[J::chest].y = -10.0f * s;
    p[J::neck].x = -6.0f;
    p[J::head].y = 3.0f * s;
    p.hipsOffset.y = 0.18f * std::cos(2.0f * phi) - 0.08f;
    return p;
}

JointPose RunJumpPose(float t) {
    // Crouch, spring, tuck at the top, open for landing.
    const float arc = std::sin(engine::Mathf::Clamp01(t) * 3.14159265f);
    // Of this half-strength run pose only the neck lean and 5 degrees of arm spread last. The
    // lines below overwrite the rest, and ArmsOut brings the spread to 25.
    JointPose p = Blend(RunPose(0.0f), JointPose{}, 0.5f);
    // The factor 1.3 holds the full tuck around the top: arc exceeds 1 / 1.3 from about t = 0.28
    // to 0.72, and Smooth clamps in between.
    const float tuck = Smooth(arc * 1.3f);
    p[J::thigh_r].x = -70.0f * tuck;
    p[J::thigh_l].x = -40.0f * tuck;
    p[J::knee_r].x = 100.0f * tuck;
    p[J::knee_l].x = 110.0f * tuck;
    p[J::shoulder_r].x = -150.0f * tuck;
    p[J::shoulder_l].x = -150.0f * tuck;
    ArmsOut(p, 20.0f);
    p[J::elbow_r].x = -20.0f;
    p[J::elbow_l].x = -20.0f;
    p[J::spine].x = 12.0f * tuck;
    p.hipsOffset.y = 2.6f * arc;
    return p;
}

JointPose TrampolineJumpPose(float t) {
    // Star jump: arms and legs thrown wide, then gathered for the landing.
    const float open = std::sin(engine::Mathf::Clamp01(t) * 3.14159265f);
    JointPose p;
    p[J::shoulder_r].z = 150.0f * open + 10.0f;
    p[J::shoulder_l].z = -150.0f * open - 10.0f;
    p[J::thigh_r].z = 28.0f * open;
    p[J::thigh_l].z = -28.0f * open;
    p[J::knee_r].x = 25.0f * (1.0f - open) + 10.0f;
    p[J::knee_l].x = 25.0f * (1.0f - open) + 10.0f;
    p[J::spine].x = -8.0f * open;
    p[J::head].x = -15.0f * open;
    p.hipsOffset.y = 0.6f * open;
    return p;
}

JointPose WallHitPose(float t) {
    // Thrown back by the impact, then recovering into the run.
    const float hit = t < 0.15f ? Smooth(t / 0.15f) : 1.0f - Smooth((t - 0.15f) / 0.85f);
    JointPose p = Blend(RunPose(0.25f), JointPose{}, hit);
    // These lines add to the blended angles, which are RunPose(0.25) at hit = 0 and the rest pose
    // at hit = 1. The hips offset further down is assigned instead, so the run's bob plays no
    // part.
    p[J::spine].x -= 28.0f * hit;
    p[J::chest].x -= 12.0f * hit;
    p[J::head].x -= 25.0f * hit;
    p[J::shoulder_r].x -= 110.0f * hit;
    p[J::shoulder_l].x -= 110.0f * hit;
    p[J::shoulder_r].z += 35.0f * hit;
    p[J::shoulder_l].z -= 35.0f * hit;
    p[J::thigh_r].x -= 25.0f * hit;
    p[J::knee_r].x += 20.0f * hit;
    p.hipsOffset.z = -0.8f * hit;
    p.hipsOffset.y = -0.3f * hit;
    return p;
}

JointPose FightStancePose(float t) {
    // Boxing guard with a light bounce.
    const float s = std::sin(t * kTau);
    JointPose p;
    p[J::shoulder_r].x = -55.0f;
    p[J::shoulder_l].x = -70.0f;
    p[J::shoulder_r].z = 22.0f;
    p[J::shoulder_l].z = -22.0f;
    p[J::elbow_r].x = -115.0f;
    p[J::elbow_l].x = -105.0f;
    p[J::elbow_r].y = -25.0f;
    p[J::elbow_l].y = 25.0f;
    p[J::spine].y = -18.0f;
    p[J::chest].x = 8.0f;
    p[J::head].y = 14.0f;
    p[J::thigh_r].x = 14.0f;
    p[J::thigh_l].x = -22.0f;
    p[J::thigh_r].z = 9.0f;
    p[J::thigh_l].z = -9.0f;
    p[J::knee_r].x = 26.0f + 4.0f * s;
    p[J::knee_l].x = 22.0f + 4.0f * s;
    p.hipsOffset.y = -0.25f + 0.08f * s;
    return p;
}

}  // namespace content
