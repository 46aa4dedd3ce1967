/*
 * Passes the disabling of its object on to the current environment's level-end view; without a
 * manager, environment or view, nothing happens.
 */
#include "fight/StartFight.h"

#include "economy/LevelEndView.h"
#include "flow/GameManager.h"
#include "track/EnvironmentData.h"

void StartFight::OnDisable() {
    GameManager* gm = GameManager::instance;
    EnvironmentData* env = gm ? gm->env_Data.get() : nullptr;
    if (LevelEndView* view = env ? env->levelEndViewInstance.get() : nullptr) view->StartFight();
}
