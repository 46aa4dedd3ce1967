#pragma once
// What the fight needs to know of a robot: the parts it breaks in order, the loose twin of
// each part, and its animator state names.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class GameObject;
}

class EnemyPartsHandler final : public engine::Component {
  public:
    // Break order: part i is lost before part i + 1. fightingParts_Temp[i] is part i's twin.
    std::vector<engine::Ref<engine::GameObject>> fightingParts;
    std::vector<engine::Ref<engine::GameObject>> fightingParts_Temp;
    // Animator state names: attacks, and the fight's own set.
    std::vector<std::string> animationClips;
    std::vector<std::string> animationClipsForFight;
    int id = 0;
    std::string particleForFight;  // template name

    void OnCloned(const engine::CloneMap& map) override;
};
