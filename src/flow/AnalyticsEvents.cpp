/*
 * Builds the colon-separated names of the design events and passes them, some with a value, to the
 * installed analytics service. Numbers and enemy names become part of the event name, so each
 * different level or enemy makes a separate event.
 */
#include "flow/AnalyticsEvents.h"

#include <cstdio>

#include "engine/base/Math.h"
#include "engine/services/Services.h"

namespace AnalyticsEvents {
namespace {

void Send(const std::string& name) {
    engine::Services::Analytics().DesignEvent(name);
}
void Send(const std::string& name, float value) {
    engine::Services::Analytics().DesignEvent(name, value);
}
std::string Enemy(EnumManager::EnemyTypes e) {
    return std::string(EnumManager::LowerName(e));
}

}  // namespace

std::string ThreeDigits(int level) {
    // The longest int, -2147483648, needs 11 characters and a terminator, so 16 bytes never cut a
    // level short.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", level);
    return buf;
}

void Initialize() {
    engine::Services::Analytics().Initialize();
}
void GameOpen() {
    Send("Game_Open");
}
void IntroStart() {
    Send("Intro_Start");
}
void IntroEnd() {
    Send("Intro_End");
}
void TrackFinish(int level) {
    Send("Track_Finish:lvl_" + std::to_string(level));
}
void LevelTime(int level, double seconds) {
    // A tie rounds to the even neighbour: 62.5 seconds are sent as 62 and 63.5 as 64.
    Send("Level_time:lvl_" + std::to_string(level),
         static_cast<float>(engine::Mathf::RoundHalfEven(seconds)));
}
void DamageAverage(EnumManager::EnemyTypes enemy, float percent) {
    Send("Damage:" + Enemy(enemy) + "_avg", percent);
}
void DamageFull(EnumManager::EnemyTypes enemy) {
    Send("Damage:" + Enemy(enemy) + ":damage_100");
}
// The level is padded here but not in TrackFinish or LevelTime: level 7 gives level_007 here and
// lvl_7 there.
void EnemyCompleted(EnumManager::EnemyTypes enemy, int level) {
    Send("EnemyCompleted:" + Enemy(enemy) + ":level_" + ThreeDigits(level));
}
void DamageRange(EnumManager::EnemyTypes enemy, int lo, int hi) {
    Send("Damage:" + Enemy(enemy) + ":damage_" + std::to_string(lo) + "_" + std::to_string(hi));
}
void UpgradeHuman(int n) {
    Send("Upgrade:Human:level_" + std::to_string(n));
}
void UpgradeCoins(int n) {
    Send("Upgrade:Coins:level_" + std::to_string(n));
}
void UpgradeSkillsClicked() {
    Send("Upgrade:Skills:Clicked");
}
void UpgradeSkillsUnlock(int n) {
    Send("Upgrade:Skills:Unlock:skill_" + std::to_string(n));
}
void GunUnlocked(int n) {
    Send("Gun_Unlocked:item_" + std::to_string(n));
}

}  // namespace AnalyticsEvents
