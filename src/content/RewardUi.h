#pragma once
// The level-complete screen's reward meter: the reward panel with the robot's name and the
// defeated badge, the base reward, five zones with their multipliers, the sweeping pointer with
// its live amount, and the Collect button. Names (the --input targets): LevelCompleteScreen
// (RewardPanel: EnemyNameText, Defeated, RewardText, RewardMeter (Zone0..Zone4, Marker0..Marker5,
// ZoneLabel0..ZoneLabel4, Pointer (VariableRewardText)), CollectButton); the template
// "RewardCoinBurst".
#include <vector>

#include "content/GameUi.h"

class RewardManager;

namespace content {

inline constexpr const char* kRewardCoinBurst = "RewardCoinBurst";

// Fills the level-complete screen and puts its RewardManager on it, with the zone multipliers
// of the economy table.
RewardManager& BuildRewardUi(const GameUi& ui, const std::vector<float>& multiplyers);

// Registers the coin burst (once per content registration).
void RegisterRewardTemplates();

}  // namespace content
