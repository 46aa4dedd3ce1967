/*
 * Fills an environment with its obstacles, level-end arena, mid-track robots, and bullets or
 * golden bones. Init runs the main sequence, and its order matters: obstacles come first, because
 * the number of gate rows kept is worked out from the slots they leave. Templates are cloned by
 * name through one helper that logs an unknown name and returns null, so a missing template leaves
 * a gap instead of stopping the build. The obstacle index is kept through Constant rather than in
 * the object, which lets the rotation carry on between levels. Golden bones are placed by a
 * separate call, not by Init.
 */
#include "track/EnvironmentData.h"

#include <algorithm>

#include "core/Constant.h"
#include "core/EnemyData.h"
#include "economy/LevelEndView.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "runner/PlayerMovemennt.h"
#include "track/BoxView.h"
#include "track/GoldBonesGroupIdentifier.h"
#include "track/MyPath.h"
#include "track/ObstaclesData.h"

namespace {

bool ControlVariant() {
    return VantorInit::variantType == VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
}

// Clones a template by name; an unknown name logs an error naming `what` and gives nullptr.
engine::GameObject* TryInstantiate(const TemplateRef& name, engine::Transform* parent,
                                   std::string_view what) {
    if (name.empty() || !engine::Templates::Has(name)) {
        engine::Log::Error(std::string(what) + ": no template named \"" + name + "\"");
        return nullptr;
    }
    return &engine::Templates::Instantiate(name, parent);
}

}  // namespace

int EnvironmentData::GetLastObstacleIndex() {
    return Constant::Get_GetLastObstacleIndex();
}

void EnvironmentData::SetLastObstacleIndex(int value) {
    Constant::Set_GetLastObstacleIndex(value);
}

int EnvironmentData::ChooseEnvironment(int enemyId, int level, int environmentCount) {
    // Another environment is picked only on odd levels with an enemy id above 0. With enemy 2,
    // level 5 and 4 environments, the draw below gives 1, 2 or 3; with 2 environments it can only
    // give 1.
    if (enemyId <= 0 || level % 2 == 0) return 0;
    if (environmentCount < 2) {
        engine::Log::Error("Only " + std::to_string(environmentCount) +
                           " environment listed where another one is asked for; using "
                           "environment 0");
        return 0;
    }
    return engine::Random::Range(1, environmentCount);
}

engine::GameObject* EnvironmentData::FindPathPointsParent(engine::GameObject& root) {
    MyPath* marker = root.GetComponentInChildren<MyPath>(true);
    return marker ? &marker->gameObject() : nullptr;
}

void EnvironmentData::Init(int obstacleCount) {
    FillArrayForObstacles(obstacleCount);

    const EnemyData enemies = EnemyData::Load();
    const int e = enemies.CurrentEnemyId();

    // The arena stands at the last platform's ground point.
    const bool jump = VantorInit::IsFeatureEnable(GameFeatureType::Feature_1);
    const TemplateRef& arenaName = jump ? levelEndViewInstance_JumpVariant : levelEndViewTemplate;
    if (engine::GameObject* arena = TryInstantiate(arenaName, &transform(), "Level-end arena")) {
        if (engine::GameObject* platform = lastPlatform.get()) {
            // Only x and z come from the platform, so its height doesn't lift the arena. Without a
            // platform the arena stays where cloning put it.
            const engine::Vec3 p = platform->transform().position();
            arena->transform().SetPosition({p.x, 0.0f, p.z});
        }
        levelEndViewInstance = arena->GetComponent<LevelEndView>();
        if (LevelEndView* view = levelEndViewInstance.get()) {
            view->refTransform = this;
        } else {
            engine::Log::Error("Level-end arena \"" + arenaName + "\" has no LevelEndView");
        }
    }

    // Index of the robot just before the current one: id 3 gives 2. Id 0 gives -1, which the loop
    // below doesn't reach because it needs e above 0.
    enemyCounter = e - 1;

    // Rows and obstacles then fill the slots exactly.
    const auto freeSlots = static_cast<std::ptrdiff_t>(gatesPosTemp.size()) -
                           static_cast<std::ptrdiff_t>(obstacles.size());
    // With 10 slots, 7 obstacles and 5 rows, 3 slots are free, so the two front rows are switched
    // off and dropped. The count is signed because obstacles may outnumber slots; a negative value
    // then removes every row, where an unsigned one would wrap and keep them all.
    while (!gates.empty() && static_cast<std::ptrdiff_t>(gates.size()) > freeSlots) {
        if (engine::GameObject* row = gates.front().get()) row->SetActive(false);
        gates.erase(gates.begin());
    }

    // The most recently beaten robot stands at the first point.
    smallRobotIds.clear();
    if (ControlVariant() && e > 0) {
        // With e = 5 and 3 points, robots 4, 3 and 2 are placed. Capping at e keeps enemyCounter
        // from going below 0 while it is used as an index.
        const int points = std::min(e, static_cast<int>(smallRobotGenerationPoints.size()));
        // The counter steps down even when a pass is skipped, so a missing point or template loses
        // its own robot and doesn't shift the others.
        for (int i = 0; i < points; ++i, --enemyCounter) {
            engine::GameObject* point =
                smallRobotGenerationPoints[static_cast<std::size_t>(i)].get();
            if (!point) continue;
            const auto& info = enemies.enemyInfos[static_cast<std::size_t>(enemyCounter)];
            engine::GameObject* robot =
                TryInstantiate(info.midPathEnemyTemplate, &transform(), "Mid-track robot");
            if (!robot) continue;
            // Facing down the track like its point, so it meets the runner.
            robot->transform().SetPosition(point->transform().position());
            robot->transform().SetRotation(point->transform().rotation());
            // Holds only robots that were really placed, so a position in this list may differ
            // from the point's index.
            smallRobotIds.push_back(enemyCounter);
        }
    }

    if (GameManager* gm = GameManager::instance) {
        if (PlayerMovemennt* runner = gm->player.get()) {
            if (engine::GameObject* counter = runner->boneCounter.get()) counter->SetActive(false);
        }
    }

    if (jump) {
        SetBullets();
        if (engine::GameObject* platform = lastPlatform.get()) platform->SetActive(false);
        cameraZoomControlPoints.clear();
        // Runs after the arena was cloned under this transform, so any BoxView inside it is
        // collected as well.
        for (BoxView* box : gameObject().GetComponentsInChildren<BoxView>(true))
            cameraZoomControlPoints.emplace_back(box);
    }
}

void EnvironmentData::FillArrayForObstacles(int obstacleCount) {
    // A private copy: the shared table stays as loaded.
    obstaclesData = std::make_shared<const ObstaclesData>(
        obstaclesData ? ObstaclesData(*obstaclesData) : ObstaclesData{});
    // Obstacles already in the list count towards the total: 8 asked for with 3 present means 5
    // clones. At zero or below nothing is cloned and the stored index keeps its value.
    obstacleCount -= static_cast<int>(obstacles.size());
    if (obstacleCount > 0 && obstaclesData->empty()) {
        engine::Log::Warning("Environment \"" + gameObject().name +
                             "\" has no obstacle templates; no obstacles are added");
        // Leaves before the index is stored, so the rotation stays where it was.
        return;
    }

    int k = GetLastObstacleIndex();
    engine::Transform* parent = obstaclesParent ? obstaclesParent.get() : &transform();
    // A template that can't be cloned still uses up its turn. The list then ends shorter, which
    // leaves more slots for gate rows in Init.
    for (int i = 0; i < obstacleCount; ++i, ++k) {
        engine::GameObject* clone =
            TryInstantiate(obstaclesData->GetObstacleInLoop(k), parent, "Obstacle");
        if (!clone) continue;
        if (changeScale) clone->transform().SetLocalScale(clone->transform().localScale() * scale);
        obstacles.emplace_back(clone);
    }
    // The next level continues the rotation where this one stopped.
    SetLastObstacleIndex(k);

#ifndef NDEBUG
    for (const auto& o : obstacles)
        if (const engine::GameObject* go = o.get()) engine::Log::Info("Obstacle: " + go->name);
#endif
}

void EnvironmentData::SetBullets() {
    GameManager* gm = GameManager::instance;
    if (!gm || gm->bulletsBunch.empty()) {
        engine::Log::Warning("No bullet bunches to place on the track");
        return;
    }
    for (const auto& group : bulletsGenerationPoints) {
        GoldBonesGroupIdentifier* g = group.get();
        if (!g) continue;
        // Drawn anew for each group, so a bunch can repeat. The size is passed as the upper bound,
        // so the draw has to exclude it to stay a valid index.
        const TemplateRef& bunchName = gm->bulletsBunch[static_cast<std::size_t>(
            engine::Random::Range(0, static_cast<int>(gm->bulletsBunch.size())))];
        engine::GameObject* bunch = TryInstantiate(bunchName, &g->transform(), "Bullet bunch");
        if (!bunch) continue;
        const std::vector<engine::Transform*> points = bunch->transform().children();
        for (engine::Transform* child : points) {
            engine::GameObject* bullet = TryInstantiate(gm->bullet, child, "Bullet");
            // Replaces the template's own scale, unlike the obstacles, which multiply theirs.
            if (bullet) bullet->transform().SetLocalScale({20.0f, 20.0f, 20.0f});
        }
    }
}

void EnvironmentData::SetGoldBones() {
    GameManager* gm = GameManager::instance;
    if (!gm || gm->goldBone.empty()) {
        engine::Log::Warning("No golden-bone template to place on the track");
        return;
    }
    for (const auto& group : goldBonesGenerationPoints) {
        GoldBonesGroupIdentifier* g = group.get();
        if (!g) continue;
        // Reached only when a golden-bone template is set; otherwise the groups keep the active
        // state they had.
        g->gameObject().SetActive(true);
        const std::vector<engine::Transform*> points = g->transform().children();
        for (engine::Transform* child : points) {
            engine::GameObject* bone = TryInstantiate(gm->goldBone, child, "Golden bone");
            if (bone) bone->transform().SetLocalScale(scaleOfGoldBone);
        }
    }
}

// A reference field left out here would still name the source environment's object after cloning,
// so a new one needs its own line.
void EnvironmentData::OnCloned(const engine::CloneMap& map) {
    auto remap = [&map](auto& list) {
        for (auto& r : list) r = map.Map(r);
    };
    pathPointsParent = map.Map(pathPointsParent);
    environment = map.Map(environment);
    remap(gatesPosTemp);
    remap(gates);
    remap(obstacles);
    remap(smallRobotGenerationPoints);
    remap(goldBonesGenerationPoints);
    remap(bulletsGenerationPoints);
    remap(disableSwipePoints);
    lastPlatform = map.Map(lastPlatform);
    lastGate = map.Map(lastGate);
    lastPos = map.Map(lastPos);
    levelEndViewInstance = map.Map(levelEndViewInstance);
    obstaclesParent = map.Map(obstaclesParent);
    remap(cameraZoomControlPoints);
}
