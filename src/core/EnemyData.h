#pragma once
// The enemy table: one entry per robot in fight order. Loaded from the "enemies" data table;
// fields not needed yet by the code are kept so that later screens can read them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/EnumManager.h"

namespace engine {
struct AudioClip;
}

class EnemyData {
  public:
    struct EnemyInfo {
        EnumManager::EnemyTypes enemyType = EnumManager::EnemyTypes::Red_Robot;
        std::string enemyName;
        int index = 0;
        int healthPoints = 0;
        int healthPoints_2 = 0;
        int healthPoints_Swipe = 0;
        int healthPoints_2_Swipe = 0;
        float hitPointsPerPunch = 0.0f;
        std::string faceSprite;
        std::string faceSprite_JumpVariant;
        std::string levelEndSprite;
        std::string levelEndEnemyNameSprite;
        std::string midPathEnemyTemplate;
        std::vector<std::shared_ptr<engine::AudioClip>> enemySoundClipsWhenHit;
        int minPosibleValue = 0;
        int maxPosibleValue = 0;
    };

    std::vector<EnemyInfo> enemyInfos;

    // Throws std::out_of_range for an index outside the table.
    EnumManager::EnemyTypes GetEnemyType(int enemyId) const;

    // The saved current robot (Constant::Get_CurrentPlayerId) as an index into this table. A
    // saved value outside the table is corrupt: it logs an error, is saved back as 0 so every
    // later reader agrees, and reads 0.
    int CurrentEnemyId() const;

    // Parses the JSON table {"enemies": [{...}, ...]}; throws std::runtime_error naming the
    // entry and field at fault. Unknown fields are ignored; missing numbers read 0.
    static EnemyData FromJson(std::string_view json);
    // The "enemies" text resource.
    static EnemyData Load();
};
