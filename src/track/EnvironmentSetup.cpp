// The level controller's environment and sky build (declared in flow/GameManager.h).
#include <string>

#include "core/Constant.h"
#include "core/EnemyData.h"
#include "economy/LevelEndView.h"
#include "engine/animation/PathCreator.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "fight/RobotManager.h"
#include "flow/GameManager.h"
#include "runner/PlayerMovemennt.h"
#include "track/EnvironmentData.h"
#include "track/ObstaclesData.h"
#include "track/SkyBoxHandler.h"

// Rebuilds the level's environment in a fixed order: choose and clone the template, find its path
// points, run Init, cut the obstacle list, then build the path, the end-view robot and the end
// positions. If no usable template is found, or the clone has no EnvironmentData, it returns early
// with env_Data and pathObject empty.
void GameManager::SetEnvironmentData() {
    if (engine::GameObject* old = pathObject.get()) engine::Destroy(*old);
    pathObject.reset();
    env_Data.reset();

    // enemyId must be set before the choice below. The end-view robot lookup further down and
    // GenerateSkyBox read it too.
    const EnemyData enemies = EnemyData::Load();
    enemyId = enemies.CurrentEnemyId();
    levelNum = 0;

    const int count = static_cast<int>(allEnvironmentNames.size());
    levelNum = EnvironmentData::ChooseEnvironment(enemyId, currentLevel, count);
    if (enemyId == 0) {
        // The first robot's level is the water level. (Our renderer always keeps depth, so the
        // camera needs no depth-texture switch here.)
        if (engine::GameObject* water = env_1_Water.get()) water->SetActive(true);
    }

    // With an empty list the choice is 0, and 0 < 0 is false, so the name stays empty and goes to
    // the lookup below as it is.
    std::string envName;
    if (isTestModeOn) {
        envName = testTrackName;
    } else if (levelNum < count) {
        envName = allEnvironmentNames[static_cast<std::size_t>(levelNum)];
    }
    if (!engine::Templates::Has(envName)) {
        engine::Log::Error("No environment named \"" + envName + "\"");
        // The count test comes first because front() on an empty vector is undefined. levelNum
        // goes back to 0 with the name so that both describe the same environment.
        if (count == 0 || !engine::Templates::Has(allEnvironmentNames.front())) return;
        levelNum = 0;
        envName = allEnvironmentNames.front();
    }
    environmentName = envName;
    engine::GameObject& envObject = engine::Templates::Instantiate(envName);
    env_Data = envObject.GetComponent<EnvironmentData>();
    EnvironmentData* env = env_Data.get();
    if (!env) {
        engine::Log::Error("Environment \"" + envName + "\" has no EnvironmentData");
        return;
    }
    env->pathPointsParent = EnvironmentData::FindPathPointsParent(envObject);

    const int obstacleCount =
        engine::Random::Range(obstacleDisplayOnTrackRange.x, obstacleDisplayOnTrackRange.y);
    obstacleDisplayOnTrack = obstacleCount;
    env->Init(obstacleCount);

    // A copy, because the environment's own list is emptied and refilled with the entries that are
    // shown. If 5 are asked for and Init filled 3, the count drops to 3; if 3 are asked for and 5
    // filled, the last two are left out and not activated here.
    const std::vector<engine::Ref<engine::GameObject>> filled = env->obstacles;
    env->obstacles.clear();
    obstacleDisplayOnTrack = std::min(obstacleDisplayOnTrack, static_cast<int>(filled.size()));
    for (int i = 0; i < obstacleDisplayOnTrack; ++i) {
        const auto& o = filled[static_cast<std::size_t>(i)];
        if (engine::GameObject* go = o.get()) go->SetActive(true);
        env->obstacles.push_back(o);
    }

    // The track: the template's own path unless the environment gives at least two points.
    if (pathTemplate.empty() || !engine::Templates::Has(pathTemplate)) {
        engine::Log::Error("No path template named \"" + pathTemplate + "\"");
    } else {
        engine::GameObject& path = engine::Templates::Instantiate(pathTemplate, &transform());
        path.transform().SetLocalPosition({0.0f, 0.0f, 0.0f});
        // Kept so that the next call can destroy this path before it builds another.
        pathObject = path;
        std::vector<engine::Vec3> points;
        // Only active children count, in child order and by world position, so reordering or
        // disabling a point in the template changes the track.
        if (engine::GameObject* parent = env->pathPointsParent.get()) {
            for (engine::Transform* child : parent->transform().children())
                if (child->gameObject().activeSelf()) points.push_back(child->position());
        }
        engine::PathCreator* creator = path.GetComponent<engine::PathCreator>();
        if (!creator) {
            engine::Log::Error("Path template \"" + pathTemplate + "\" has no PathCreator");
        } else if (points.size() < 2) {
            engine::Log::Error("Environment \"" + envName + "\" gives " +
                               std::to_string(points.size()) +
                               " path points; keeping the path template's own path");
        } else {
            creator->SetPath(engine::BezierPath(std::move(points)));
        }
        // Runs after SetPath, so the runner gets the environment's curve when there is one and the
        // template's own path otherwise. The creator may still be null here.
        if (creator && creator->hasPath()) {
            if (PlayerMovemennt* runner = player.get()) runner->path = creator->sharedPath();
        }
    }

    if (LevelEndView* view = env->levelEndViewInstance.get()) {
        try {
            // An out_of_range thrown in this block is logged and the build goes on, leaving the
            // level without a newly placed end robot.
            const TemplateRef& robotName = view->GetEnemy(enemyId);
            engine::Transform* parent =
                view->envEnemyParent ? view->envEnemyParent.get() : &view->transform();
            if (engine::Templates::Has(robotName)) {
                engine::GameObject& robot = engine::Templates::Instantiate(robotName, parent);
                if (RobotManager* rm = RM.get()) rm->enemy = robot;
            } else {
                engine::Log::Error("No robot template named \"" + robotName + "\"");
            }
        } catch (const std::out_of_range& e) {
            engine::Log::Error(e.what());
        }
    }

    // The golden bones of the track's groups (when the level has a golden-bone template).
    if (!goldBone.empty()) env->SetGoldBones();

    if (engine::GameObject* end = pointForEndPositions.get()) {
        if (engine::GameObject* platform = env->lastPlatform.get())
            end->transform().SetPosition(platform->transform().position());
    }
    // Read last, once the path has its final points. Without a path, playerEndPointPos keeps its
    // earlier value.
    if (engine::GameObject* path = pathObject.get()) {
        if (auto* creator = path->GetComponent<engine::PathCreator>();
            creator && creator->hasPath())
            playerEndPointPos = creator->path().points().back();
    }
}

// Sets the sky, fog and track colours from the type of the current robot. The sky table is loaded
// on the first call and reused after that, while the enemy data is loaded afresh each time.
void GameManager::GenerateSkyBox() {
    if (!skyBoxHandler)
        skyBoxHandler = std::make_shared<const SkyBoxHandler>(SkyBoxHandler::Load());
    const EnemyData enemies = EnemyData::Load();
    // An enemyId outside the list falls back to the saved current one: with 5 entries, 0 to 4 are
    // used as they are, while -1 or 5 is replaced.
    const int id = (enemyId >= 0 && enemyId < static_cast<int>(enemies.enemyInfos.size()))
                       ? enemyId
                       : enemies.CurrentEnemyId();
    const SkyBoxHandler::SkyBoxData& d =
        skyBoxHandler->GetSkyBoxBasedOnEnemy(enemies.GetEnemyType(id));
    skyName = d.skyboxName;
    engine::RenderSettings::skybox = d.skyBoxmat;
    engine::RenderSettings::fogColor = d.fog_color;
    if (track_1) track_1->color = d.track_1_color;
    if (track_2) track_2->color = d.track_2_color;
}
