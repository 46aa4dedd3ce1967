/*
 * Logs the hit on the player, then raises its event.
 */
#include "fight/GameEvents.h"

#include "engine/base/Log.h"

void GameEvents::TriggerEventEnemyHitPlayer() {
    engine::Log::Info("GameEvent : TriggerEventEnemyHitPlayer");
    onEndFightEnemyHitUs.Raise();
}
