/*
 * Decides what the run's skills offer when the panel is enabled. Open copies the skill uses, hides
 * leftover buttons, fills them slot by slot and then shows at most one. Entry i of the skill list
 * pairs with sd[i], so the two orders must stay in step. With nothing to show, the panel turns
 * itself off and passes control to the robot.
 */
#include "runner/MidPathRobotPanel.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Layout.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "runner/MidPathRobotButtonManager.h"
#include "runner/SmallRobotManager.h"

void MidPathRobotPanel::Awake() {
    instance = this;
    gameObject().SetActive(false);
}

void MidPathRobotPanel::OnDestroy() {
    // A newer panel may already have taken over instance, and its pointer must survive this one's
    // destruction.
    if (instance == this) instance = nullptr;
}

void MidPathRobotPanel::OnCloned(const engine::CloneMap& map) {
    gridLayoutGroup = map.Map(gridLayoutGroup);
    for (auto& b : sd) b = map.Map(b);
}

MidPathRobotPanel* MidPathRobotPanel::Find() {
    if (GameManager* gm = GameManager::instance) {
        if (engine::GameObject* go = gm->midPathRobotPanel.get()) {
            if (auto* p = go->GetComponent<MidPathRobotPanel>()) return p;
        }
    }
    return instance;
}

int MidPathRobotPanel::ButtonToShow() const {
    const SkillManager* skills = SkillManager::instance;
    if (!skills) return -1;
    const auto& uses = skills->skillManagement;
    const std::size_t n = std::min(uses.size(), sd.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Uses of 0 and 2 give slot 1; a slot with an empty button reference is passed over too.
        if (uses[i].second > 0 && sd[i]) return static_cast<int>(i);
    }
    return -1;
}

MidPathRobotButtonManager* MidPathRobotPanel::shownButton() const {
    for (const auto& b : sd) {
        if (b && b->gameObject().activeSelf()) return b.get();
    }
    return nullptr;
}

void MidPathRobotPanel::OnEnable() {
    Open();
}

void MidPathRobotPanel::Open() {
    const SkillManager* skills = SkillManager::instance;
    skillDic = skills ? skills->skillManagement : std::vector<std::pair<int, int>>{};
    for (auto& b : sd) {
        if (b) b->gameObject().SetActive(false);
    }

    // Cell size by the number of skills, within the configured list.
    const GameManager* gm = GameManager::instance;
    if (gm && gridLayoutGroup && !skillDic.empty() && !gm->numberOfSkillsPos.empty()) {
        // The list is read by count: 2 skills use entry 1, and 5 skills with 3 entries use the
        // last, entry 2. The emptiness checks above keep the subtraction from wrapping below 0.
        const std::size_t i = std::min(skillDic.size(), gm->numberOfSkillsPos.size()) - 1;
        gridLayoutGroup->cellSize = gm->numberOfSkillsPos[i];
    }
    if (skillDic.size() > sd.size()) {
        engine::Log::Warning("MidPathRobotPanel: more skills than buttons; the first " +
                             std::to_string(sd.size()) + " are offered");
    }
    const std::size_t n = std::min(skillDic.size(), sd.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (MidPathRobotButtonManager* b = sd[i].get())
            b->SetSkill(skillDic[i].first, skillDic[i].second);
    }
    const int show = ButtonToShow();
    if (show >= 0) {
        sd[static_cast<std::size_t>(show)]->Show();
        return;
    }
    // Nothing to offer: closed again, and the robot strikes as it would without a skill.
    engine::Log::Warning("MidPathRobotPanel: no skill to offer");
    // Closed before NoSkillBranch, so the robot acts with the panel already off.
    gameObject().SetActive(false);
    if (gm && gm->midPathRobot) {
        if (auto* robot = gm->midPathRobot->GetComponent<SmallRobotManager>())
            robot->NoSkillBranch();
    }
}

void MidPathRobotPanel::HideAll() {
    for (auto& b : sd) {
        if (b) b->gameObject().SetActive(false);
    }
    gameObject().SetActive(false);
}
