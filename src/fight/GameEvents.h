#pragma once
// The fight's event hub: one per level, made by the level controller when the game scene is
// created. Each event is a list of callbacks without arguments.
#include "engine/base/Signal.h"

class GameEvents {
  public:
    using Event = engine::Signal<>;

    Event onEndFightTurnChange;
    Event onEndFightEnemyHitUs;
    Event onEndFightEnemyDamage;

    // Logs "GameEvent : TriggerEventEnemyHitPlayer", then calls the subscribers of
    // onEndFightEnemyHitUs (none is fine). The button fight calls it once the robot's hit on the
    // player has been applied.
    void TriggerEventEnemyHitPlayer();
};
