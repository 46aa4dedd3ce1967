#pragma once
// The mid-track robot encounter's scene pieces: the close-up framing of a small robot, the
// skill panel with its dial (MidPathRobotPanel, one MidPathRobotButtonManager per slot), the
// skill icon that drops from the upper strip onto the panel, the nut-and-bolt debris of a hit
// and the burst of a robot's strike on the runner.
//
// Names: MidPathRobotPanel > MidPathSkillGrid > MidPathSkillButton_<i> (Dial: DialSegments,
// MissWedge, Needle; SkillTapButton with the icon; SkillCount), SkillFallingEffectView.
#include <vector>

#include "engine/scene/GameObject.h"

class EffectManager;
class MidPathRobotButtonManager;
class MidPathRobotPanel;
class SkillFallingEffectView;
class UIManager;
struct SmallRobotSettings;

namespace content {

inline constexpr const char* kNutBoltDebris = "NutBoltDebris";
inline constexpr const char* kNutBoltSparks = "NutBoltSparks";
inline constexpr const char* kRobotHitHumanBurst = "RobotHitHumanBurst";
inline constexpr const char* kMidPathSkillIcon = "MidPathSkillIcon";
inline constexpr int kMidPathSkillSlots = 3;

// The close-up and the pull of a small robot, in the robot's frame.
SmallRobotSettings MidPathRobotSettings();

void RegisterMidPathTemplates();

struct MidPathEncounterParts {
    MidPathRobotPanel* panel = nullptr;
    std::vector<MidPathRobotButtonManager*> buttons;
    SkillFallingEffectView* fallingView = nullptr;
};

// Fills the (empty) panel object on `canvas`, lands the hub's falling-icon view's mid-track
// flight on the panel's button (adding a view when the hub has none), and gives the effect
// manager the debris and strike effects it has not got yet.
MidPathEncounterParts BuildMidPathEncounter(engine::GameObject& panelObject,
                                            engine::GameObject& canvas, UIManager& hub,
                                            EffectManager& effects);

}  // namespace content
