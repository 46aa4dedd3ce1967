/*
 * Gathers facts about the level from the live scene objects and turns them into JSON: two trace
 * events, and one state object that can also be written to a file. The two event writers belong to
 * GameManager and return before building anything when tracing is off, while State() starts from
 * the static GameManager::instance and also works without a level. Scene references are tested
 * before use, so a part that is gone shows up as null, an empty list or a stored value.
 * ordered_json keeps insertion order, so the order of the assignments is the order of the keys in
 * the output.
 */
#include "flow/LevelRecord.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/Constant.h"
#include "core/GameTrace.h"
#include "core/IdleCurrencyExtension.h"
#include "economy/CoinManager.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"
#include "fight/RobotManager.h"
#include "fight/SkillManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "runner/PlayerMovemennt.h"
#include "track/Bones.h"
#include "track/CharacterView.h"
#include "track/EnvironmentData.h"

using nlohmann::ordered_json;

namespace LevelRecord {
namespace {

// Without a character view the result is an empty list, so the record holds [] and not null.
std::vector<int> ShownParts(const GameManager& gm) {
    if (const CharacterView* view = gm.characterView.get()) return view->ShownPartNumbers();
    return {};
}

// Keeps the order of mainStructure but skips references whose bone is gone. The list can therefore
// be shorter than mainStructure, and a position in it need not match the slot there.
std::vector<int> Structure(const GameManager& gm) {
    std::vector<int> out;
    if (const CharacterView* view = gm.characterView.get()) {
        for (const auto& ref : view->mainStructure) {
            if (const Bones* b = ref.get()) out.push_back(b->boneNumber);
        }
    }
    return out;
}

// A panel counts as open while it is shown and neither it nor a parent is shrunk to nothing.
bool IsOpen(const engine::GameObject* go) {
    // The null and destroyed tests must come first, because the scale below is read through the
    // object.
    if (!go || go->destroyed() || !go->activeInHierarchy()) return false;
    const engine::Vec3 s = go->transform().lossyScale();
    // Either axis at 0 is enough to count as closed; z is not looked at.
    return s.x != 0.0f && s.y != 0.0f;
}

}  // namespace

// Reverses the mapping of VantorInit::ChooseVariant. The feature flag is consulted only for the
// tap variant, so any other variant gives 0 whatever flags are set.
int VariantNumber() {
    if (VantorInit::variantType != VarientTypes::TapVariant) return 0;
    return VantorInit::IsFeatureEnable(GameFeatureType::Feature_1) ? 2 : 1;
}

}  // namespace LevelRecord

// Records the level as it stands at the moment of the call, so it belongs after the environment,
// body and enemy are set up; what is not set yet goes out empty or with its default.
void GameManager::WriteLevelStartRecord() const {
    using namespace LevelRecord;
    const GameManager& gm = *this;
    if (!GameTrace::Enabled()) return;
    ordered_json obstacles = ordered_json::array();
    ordered_json sideRobots = ordered_json::array();
    // Both arrays exist before this test, so a level without environment data still writes the two
    // keys, each with an empty array.
    if (const EnvironmentData* env = gm.env_Data.get()) {
        for (const auto& o : env->obstacles) {
            if (const engine::GameObject* go = o.get()) obstacles.push_back(go->name);
        }
        for (int id : env->smallRobotIds) sideRobots.push_back(id);
    }
    ordered_json f;
    f["level"] = GameManager::currentLevel;
    f["variant"] = VariantNumber();
    f["environment"] = {{"index", gm.levelNum}, {"name", gm.environmentName}};
    f["sky"] = gm.skyName;
    f["enemy"] = gm.enemyId;
    f["round"] = Constant::Get_EnemyRound();
    f["shown_parts"] = ShownParts(gm);
    f["structure"] = Structure(gm);
    f["obstacles"] = std::move(obstacles);
    f["side_robots"] = std::move(sideRobots);
    f["rows"] = gm.RowsRecord();
    GameTrace::Write("level_start", f);
}

// A null `levelSeconds` is written as JSON null, which lets a reader tell an unmeasured time from
// a measured 0.
void GameManager::WriteLevelCompleteRecord(const double* levelSeconds) const {
    if (!GameTrace::Enabled()) return;
    ordered_json f;
    f["level"] = currentLevel;
    f["enemy"] = enemyId;
    // Comes from the stored value, not from the health bar that State() prefers.
    f["robot_health"] = Constant::Get_RobotHealthBar();
    f["level_time"] = levelSeconds ? ordered_json(*levelSeconds) : ordered_json(nullptr);
    GameTrace::Write("level_complete", f);
}

namespace LevelRecord {

// Builds the object part by part, each from its own manager, so one missing manager nulls only its
// own entry and the others are still filled.
ordered_json State() {
    ordered_json s;
    // Set before the instance test so that it is present outside the game scene too.
    s["scene"] = engine::World::Current().activeSceneIndex();
    const GameManager* gm = GameManager::instance;
    if (!gm) {
        // These names have to match the keys filled in below, so that a reader finds the same keys
        // with or without a level.
        for (const char* k :
             {"level", "body", "runner", "camera", "coins", "robot", "skills", "open_panels"})
            s[k] = nullptr;
        return s;
    }
    s["level"] = GameManager::currentLevel;
    s["body"] = {{"shown_parts", ShownParts(*gm)}, {"structure", Structure(*gm)}};

    if (const PlayerMovemennt* p = gm->player.get()) {
        s["runner"] = {{"distance", p->distanceTravelled},
                       {"path_length", p->PathLength()},
                       {"lateral_x", p->LateralX()},
                       {"input_gate_open", p->IsGateOpen()},
                       {"running", p->isGameRunning && p->enabled()}};
        // The camera is reached through the runner, so without a runner both entries are null.
        const engine::Camera* cam = p->mainCamera.get();
        s["camera"] = cam ? ordered_json{{"field_of_view", cam->fieldOfView}} : ordered_json();
    } else {
        s["runner"] = nullptr;
        s["camera"] = nullptr;
    }

    if (const CoinManager* shop = gm->coinManager.get()) {
        s["coins"] = MyCurrency::IdleCurrencyExtension::GetStringForSave(shop->mainCoins);
    } else {
        s["coins"] = nullptr;
    }

    // The bar on screen has priority for health and maximum; the stored values stand in when there
    // is no bar.
    if (const RobotManager* rm = gm->RM.get()) {
        const auto* bar = rm->enemyHealthBar.get();
        s["robot"] = {{"id", rm->enemyId},
                      {"health", bar ? bar->value() : Constant::Get_RobotHealthBar()},
                      {"max", bar ? bar->maxValue() : Constant::Get_RobotHealthBarMax()}};
    } else {
        s["robot"] = nullptr;
    }

    // The run's skill uses: how many are held, and per skill in collection order.
    ordered_json uses = ordered_json::array();
    if (const SkillManager* sm = SkillManager::instance) {
        // Each entry becomes a two-element array: id 3 used twice is written as [3,2].
        for (const auto& [id, count] : sm->skillManagement) uses.push_back({id, count});
    }
    s["skills"] = {{"held", gm->totalCounter}, {"uses", std::move(uses)}};

    ordered_json panels = ordered_json::array();
    // Holds pointers to the references, which avoids copying them. The order here is the order of
    // names in "open_panels".
    const std::pair<const char*, const engine::Ref<engine::GameObject>*> named[] = {
        {"blackPanel", &gm->blackPanel},
        {"skillPanel", &gm->skillPanel},
        {"swipeToContinue", &gm->swipeToContinue},
        {"EnemyButton", &gm->EnemyButton},
        {"levelCompleteScreen", &gm->levelCompleteScreen},
        {"robortFightPanel", &gm->robortFightPanel},
        {"movesPanel", &gm->movesPanel},
        {"skillUpperPanel", &gm->skillUpperPanel},
        {"midPathRobotPanel", &gm->midPathRobotPanel},
        {"aimCanvas", &gm->aimCanvas},
        {"tutorialPanel_JumpVariant", &gm->tutorialPanel_JumpVariant},
        {"unlockWeaponPanel", &gm->unlockWeaponPanel},
        {"settingsPanel", &gm->settingsPanel},
    };
    for (const auto& [name, ref] : named) {
        if (IsOpen(ref->get())) panels.push_back(name);
    }
    // The gallery is a list of objects reported under one name, so the loop stops at the first
    // open one and the name appears at most once.
    for (const auto& g : gm->enemyGallary) {
        if (IsOpen(g.get())) {
            panels.push_back("enemyGallary");
            break;
        }
    }
    s["open_panels"] = std::move(panels);
    return s;
}

}  // namespace LevelRecord

// `error` is written only on failure; on success it keeps whatever the caller had in it.
bool WriteLevelState(const std::filesystem::path& file, std::string& error) {
    // Opening truncates, so an earlier dump at this path is replaced and not appended to.
    std::ofstream out(file, std::ios::out | std::ios::trunc);
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    // dump() without an indent puts the whole object on a single line.
    out << LevelRecord::State().dump() << '\n';
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}
