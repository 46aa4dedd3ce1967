#pragma once
// Marks a robot's hit collider with the body region it stands for.
#include "core/EnumManager.h"
#include "engine/scene/Component.h"

class EnemyMainParts final : public engine::Component {
  public:
    EnumManager::EnemyParts parts = EnumManager::EnemyParts::None;
};
