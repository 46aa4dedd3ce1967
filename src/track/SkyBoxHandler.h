#pragma once
// The sky list (the "skies" table): each sky names the robots it may be shown with, its
// gradient, the fog colour and the two track colours it paints.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumManager.h"
#include "engine/base/Math.h"

namespace engine {
class Material;
}

class SkyBoxHandler {
  public:
    struct SkyBoxData {
        EnumManager::SkyBoxTypes skyBoxTypes = EnumManager::SkyBoxTypes::UnearthlyRed;
        std::string skyboxName;
        int index = 0;
        engine::Color track_1_color;
        engine::Color track_2_color;
        engine::Color fog_color;
        std::shared_ptr<engine::Material> skyBoxmat;  // a gradient sky material
        std::vector<EnumManager::EnemyTypes> enemies;
    };

    std::vector<SkyBoxData> skyboxInfos;

    // A sky listing this robot kind, picked uniformly with the rules stream. When none lists
    // it, entry 0 (an error is logged). Throws std::logic_error on an empty list.
    const SkyBoxData& GetSkyBoxBasedOnEnemy(EnumManager::EnemyTypes enemyTypes) const;
    // The entry at `index` modulo the list's length (negative indices count forwards too).
    // Throws std::logic_error on an empty list.
    const SkyBoxData& GetSkyBoxInLoop(int index) const;

    // {"skies": [{"skyBoxTypes", "skyboxName", "track_1_color", "track_2_color", "fog_color",
    // "topColor", "bottomColor", "enemies": [...]}, ...]}; colours as "#rrggbb". Throws
    // std::runtime_error naming the table and entry at fault; an empty list is refused.
    static SkyBoxHandler FromJson(std::string_view json);
    // The "skies" text resource.
    static SkyBoxHandler Load();
};
