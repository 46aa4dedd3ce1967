#include "economy/LevelEndView.h"

#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "track/EnvironmentData.h"

const TemplateRef& LevelEndView::GetEnemy(int index) const {
    if (index < 0 || index >= static_cast<int>(enemies.size()))
        throw std::out_of_range("LevelEndView: no robot template for enemy " +
                                std::to_string(index) + " (" + std::to_string(enemies.size()) +
                                " listed)");
    return enemies[static_cast<std::size_t>(index)];
}

void LevelEndView::OnCloned(const engine::CloneMap& map) {
    refTransform = map.Map(refTransform);
    playerPositionParent = map.Map(playerPositionParent);
    trackEndPos = map.Map(trackEndPos);
    camera = map.Map(camera);
    endViewAnimator = map.Map(endViewAnimator);
    gameObjectsGetOnDuringAnimation = map.Map(gameObjectsGetOnDuringAnimation);
    envEnemyParent = map.Map(envEnemyParent);
    gunParent = map.Map(gunParent);
    enemy = map.Map(enemy);
}
