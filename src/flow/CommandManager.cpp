/*
 * Carries out two fight commands: one turns a robot's remaining health into analytics events, the
 * other starts two tweens that shake a transform. Each command holds its input from construction
 * until Execute runs.
 */
#include "flow/CommandManager.h"

#include "engine/animation/Tween.h"
#include "engine/base/Log.h"
#include "engine/base/Math.h"
#include "flow/AnalyticsEvents.h"
#include "flow/GameManager.h"

// With a full health of 200 and 50 left, (50 - 200) / (0 - 200) gives 0.75, so 75. Health above
// the full value is clamped to 0.
float GAEventForDamageCommand::Percent() const {
    if (isFull) return 100.0f;
    const auto& info = enemyData->enemyInfos.at(static_cast<std::size_t>(enemyId));
    const bool tap = VantorInit::variantType == VarientTypes::TapVariant;
    const float full = fullHealth
                           ? *fullHealth
                           : static_cast<float>(tap ? info.healthPoints_Swipe : info.healthPoints);
    // Avoids a division by zero below.
    if (full == 0.0f) return 0.0f;
    return engine::Mathf::Clamp01((damage - full) / (0.0f - full)) * 100.0f;
}

void GAEventForDamageCommand::Execute() {
    // Percent indexes the table with at(), which would throw for an id outside it.
    if (!enemyData || enemyId < 0 || enemyId >= static_cast<int>(enemyData->enemyInfos.size())) {
        engine::Log::Error("damage report for an enemy outside the table");
        return;
    }
    const auto enemy = enemyData->GetEnemyType(enemyId);
    const float percent = Percent();
    AnalyticsEvents::DamageAverage(enemy, percent);
    if (percent >= 100.0f) {
        AnalyticsEvents::DamageFull(enemy);
        AnalyticsEvents::EnemyCompleted(enemy, GameManager::currentLevel);
        return;
    }
    for (std::size_t i = 0; i + 1 < DamageEventBreakDown.size(); ++i) {
        const auto lo = static_cast<float>(DamageEventBreakDown[i]);
        const auto hi = static_cast<float>(DamageEventBreakDown[i + 1]);
        // The upper bound belongs to the bracket: 5 reports 0_5 and 5.1 reports 5_10. Exactly 0
        // matches none, so only the average is sent.
        if (lo < percent && percent <= hi) {
            AnalyticsEvents::DamageRange(enemy, DamageEventBreakDown[i],
                                         DamageEventBreakDown[i + 1]);
            return;
        }
    }
}

CameraShakeCommand::CameraShakeCommand(engine::Transform& t)
    : target(t), initPos(t.localPosition()), initRotation(t.localRotation()) {}

void CameraShakeCommand::Execute() {
    // The transform may be gone by the time the command runs.
    engine::Transform* t = target.get();
    if (!t) return;
    engine::Tweens::ShakePosition(*t, shakingDuration, shakingAxisForPosition, vibrato, 90.0f,
                                  false, true);
    engine::Tweens::ShakeRotation(*t, shakingDuration, shakingAxisForRotation, vibrato, 90.0f,
                                  false, true);
}
