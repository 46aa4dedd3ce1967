#pragma once
// Every design event the game sends, one function each, so that callers never spell an event
// name themselves. Events go to the installed analytics service.
#include <string>
#include <string_view>

#include "core/EnumManager.h"

namespace AnalyticsEvents {

void Initialize();

void GameOpen();                            // "Game_Open"
void IntroStart();                          // "Intro_Start"
void IntroEnd();                            // "Intro_End"
void TrackFinish(int level);                // "Track_Finish:lvl_<level>"
void LevelTime(int level, double seconds);  // "Level_time:lvl_<level>", rounded seconds
void DamageAverage(EnumManager::EnemyTypes enemy, float percent);  // "Damage:<enemy>_avg"
void DamageFull(EnumManager::EnemyTypes enemy);                    // "Damage:<enemy>:damage_100"
void EnemyCompleted(EnumManager::EnemyTypes enemy, int level);     // "...:level_<007>"
void DamageRange(EnumManager::EnemyTypes enemy, int lo, int hi);   // "Damage:<e>:damage_<lo>_<hi>"
void UpgradeHuman(int n);                                          // "Upgrade:Human:level_<n>"
void UpgradeCoins(int n);                                          // "Upgrade:Coins:level_<n>"
void UpgradeSkillsClicked();                                       // "Upgrade:Skills:Clicked"
void UpgradeSkillsUnlock(int n);  // "Upgrade:Skills:Unlock:skill_<n>"
void GunUnlocked(int n);          // "Gun_Unlocked:item_<n>"

// The level written with at least three digits: 7 -> "007", 1234 -> "1234".
std::string ThreeDigits(int level);

}  // namespace AnalyticsEvents
