#pragma once
// What the run hands the fight, set up in-process: skill uses won, body parts shown, and the
// fight panel opened as the walk's end opens it.
#include <cstddef>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Transform.h"
#include "fight/RobotManager.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "track/Bones.h"
#include "track/CharacterView.h"

namespace testing_support {

// `skills` is the skill id of each use in collection order; the first `parts` parts of the body
// structure are shown as if won at gates.
inline void OpenFight(GameManager& gm, const std::vector<int>& skills, int parts) {
    for (int id : skills) {
        SkillManager::instance->SetSkillData(id);
        gm.totalCounter += 1;
    }
    CharacterView& view = *gm.characterView;
    for (int i = 0; i < parts && i < static_cast<int>(view.mainStructure.size()); ++i)
        view.ShowPart(view.mainStructure[static_cast<std::size_t>(i)]->boneNumber, "gate");
    gm.robortFightPanel->SetActive(true);
    gm.robortFightPanel->transform().GetChild(0)->SetLocalScale(engine::Vec3(1.0f));
    RobotManager::instance->EnableHealthBars();
}

}  // namespace testing_support
