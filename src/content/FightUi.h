#pragma once
// The fight's content: the fight panel (the two health bars, the skill buttons with their
// segmented damage bars and sweeping arrows, the uses counter and next-skill preview), the coin
// counter of the fight, the win panel with its banner and continue button, the hit flash, the
// skill icons' flight, the floating damage text, the coin bursts and the confetti; and the
// player figure's fight states (attacks, hit, dances, fall).
//
// Object names (the --input targets and the bot's sight): RobortFightPanel > FightSkillPanel >
// HealthBars (PlayerHealthBar, EnemyHealthBar), SkillButtons (SkillButton_0.., each with
// SkillBar > Segment_<label>, ArrowTrack > MeterArrow, MeterLabel), NextSkill, SkillUses;
// FightCoins; UnlockPanel (ExcellentBanner, ContinueButton); DamageFlash; CoinBursts.
#include "content/Figure.h"

class CoinManager;
class EffectManager;
class RobotManager;
class UIManager;

namespace content {

struct GameUi;

// Segment labels of a skill bar, as the player reads them, with their damage in tenths.
struct SegmentLook {
    const char* label;
    float damagePerc;
    unsigned color;
};
inline constexpr SegmentLook kSegments[] = {
    {"x0.5", 5.0f, 0xf2c94c}, {"x1", 10.0f, 0x6fcf6a}, {"MISS", 0.0f, 0x5b6275},
    {"x2", 20.0f, 0xeb5757},  {"x1", 10.0f, 0x6fcf6a},
};

// The runner figure's fight states, added to its animator: the skills' attacks (one per player
// clip of the skill table), "HumanGetHit", "Dance1", "Dance2", "TR_IP_fallbackwards".
FigureSettings FightFigureSettings();

// The floating damage text, the coin burst, the fight's skill icon and the confetti.
void RegisterFightTemplates();

// Names the fight's sparks, bolts and dust in the scene's effect manager.
void SetFightEffects(EffectManager& effects);

// Builds the fight interface into the game interface and wires the robot controller, the
// presentation hub's flash and flight views, and the shop's fight coin label.
void BuildFightUi(const GameUi& ui, RobotManager& robot, UIManager& hub, CoinManager& shop);

}  // namespace content
