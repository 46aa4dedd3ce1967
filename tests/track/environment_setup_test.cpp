// The level controller's environment and sky build: which environment a level gets, the water,
// the beaten robots, the path handed to the runner, the robot in the arena, and the fallbacks.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "content/GameContent.h"
#include "content/world/Robots.h"
#include "content/world/WorldKit.h"
#include "content/world/WorldNames.h"
#include "core/Constant.h"
#include "core/EnemyData.h"
#include "economy/LevelEndView.h"
#include "engine/animation/PathCreator.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/prefs/Preferences.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "fight/RobotManager.h"
#include "flow/GameManager.h"
#include "flow/VantorInit.h"
#include "runner/PlayerMovemennt.h"
#include "support/EngineFixture.h"
#include "track/EnvironmentData.h"
#include "track/MyPath.h"
#include "track/SkyBoxHandler.h"

namespace {

using engine::GameObject;
namespace world = content::world;

// Runs the controller's environment and sky build directly, with the fields that build reads
// filled in by hand in SetUp. Tests choose a robot and a level, call SetEnvironmentData or
// GenerateSkyBox, and then read the results from the controller's public fields, the water object
// and the render settings.
class EnvironmentSetup : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Each test gets its own in-memory preferences, so values written by one test are not seen
        // by the next.
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        VantorInit::_gameFeatures = GameFeatureType::None;
        content::RegisterResources();
        // Environments are instantiated by template name, so the templates have to be registered
        // before any test builds one.
        world::RegisterWorldTemplates();
        // A level controller that never woke: only the environment build runs.
        GameObject& holder = GameObject::Create("GameManager");
        // The object is switched off before the component is added; the other way round, the
        // controller would be added to an active object and could wake.
        holder.SetActive(false);
        gm = &holder.AddComponent<GameManager>();
        // The position in this list is what levelNum refers to, so keeping the order of
        // kEnvironmentNames lets tests look up the expected name with the same index.
        for (std::string_view n : world::kEnvironmentNames) gm->allEnvironmentNames.emplace_back(n);
        gm->pathTemplate = world::kPathTemplate;
        water = &world::BuildWater(nullptr);
        // The controller and the fixture hold the same water object, so a test sees directly
        // whether the build switched it on.
        gm->env_1_Water = water;
        gm->pointForEndPositions = GameObject::Create("PointForEndPositions");
        gm->track_1 = world::TrackMaterial1();
        gm->track_2 = world::TrackMaterial2();
    }
    // The level and the variant are statics that outlive the fixture, so they go back to their
    // defaults here; otherwise a test that changes them, such as one using TapVariant, would
    // affect later ones.
    void TearDown() override {
        GameManager::currentLevel = 1;
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        engine::PlayerPrefs::Install(nullptr);
    }

    // Builds the level's environment for a robot and level, then clears it away again.
    struct Built {
        int levelNum = -1;
        // Stays empty when no environment was built, which the fallback test relies on.
        std::string name;
        bool water = false;
        std::vector<int> sideRobots;
    };
    Built Build(int enemy, int level) {
        Constant::Set_CurrentPlayerId(enemy);
        GameManager::currentLevel = level;
        // The water starts switched off for every build, so finding it active afterwards means
        // this build turned it on, not an earlier one.
        water->SetActive(false);
        gm->SetEnvironmentData();
        Built b;
        b.levelNum = gm->levelNum;
        b.water = water->activeSelf();
        // Name and robots are copied out before the environment is destroyed, so the returned
        // value stays valid after the object is gone. A build that produced nothing skips this
        // block.
        if (EnvironmentData* env = gm->env_Data.get()) {
            b.name = env->gameObject().name;
            b.sideRobots = env->smallRobotIds;
            engine::Destroy(env->gameObject());
        }
        // One frame lets the destruction finish, so repeated calls do not pile up environments in
        // the scene.
        Frames(1);
        return b;
    }

    GameManager* gm = nullptr;
    GameObject* water = nullptr;
};

TEST_F(EnvironmentSetup, TheFirstRobotAlwaysGetsTheWaterLevelLaterOnesAlternate) {
    std::set<int> oddLevels;
    // The choice on odd levels is random. A fixed range of 24 seeds keeps the run repeatable and
    // gives both other environments a chance to appear.
    for (std::uint64_t seed = 1; seed <= 24; ++seed) {
        engine::Random::SeedStreams(seed);
        // Odd and even levels, early and late, must all give environment 0 with water, which shows
        // that the level number plays no part for robot 0.
        for (int level : {1, 2, 7, 8}) {
            const Built first = Build(0, level);
            EXPECT_EQ(first.levelNum, 0);
            EXPECT_EQ(first.name, world::kEnvironmentNames[0]);
            EXPECT_TRUE(first.water);
            EXPECT_TRUE(first.sideRobots.empty());
        }
        // Robot 3 on odd level 5 gets environment 1 or 2, depending on the seed. On even level 6
        // it returns to environment 0, but with the water left off.
        const Built odd = Build(3, 5);
        EXPECT_NE(odd.levelNum, 0);
        EXPECT_EQ(odd.name, world::kEnvironmentNames[static_cast<std::size_t>(odd.levelNum)]);
        EXPECT_FALSE(odd.water);
        oddLevels.insert(odd.levelNum);
        const Built even = Build(3, 6);
        EXPECT_EQ(even.levelNum, 0);
        EXPECT_FALSE(even.water);
    }
    // Every other environment turns up.
    EXPECT_EQ(oddLevels, (std::set<int>{1, 2}));
}

// The lagoon's sand floor lies under the water: drawn only while the water is not shown (the
// same environment comes without water for later robots).
TEST_F(EnvironmentSetup, TheLagoonsFloorIsDrawnOnlyWithoutTheWater) {
    for (const bool withWater : {true, false}) {
        SCOPED_TRACE(withWater ? "water" : "no water");
        water->SetActive(withWater);
        GameObject& env = engine::Templates::Instantiate(std::string(world::kEnvironmentNames[0]));
        engine::Transform* ground = env.transform().Find("Ground");
        ASSERT_NE(ground, nullptr);
        auto* floor = ground->gameObject().GetComponent<engine::MeshRenderer>();
        ASSERT_NE(floor, nullptr);
        // The floor is checked only after a frame has run, which gives the new environment the
        // chance to adapt to the water's state.
        Frames(1);
        EXPECT_EQ(floor->enabled(), !withWater);
        // It follows the water if the water changes while the environment stands.
        water->SetActive(!withWater);
        Frames(1);
        EXPECT_EQ(floor->enabled(), withWater);
        // Removed before the second pass, so that pass starts with a new environment and the
        // opposite water state.
        engine::Destroy(env);
        Frames(1);
    }
}

TEST_F(EnvironmentSetup, BeatenRobotsStandBesideTheTrackInTheControlVariant) {
    // Robot 3 has robots 0, 1 and 2 behind it, listed with the latest beaten first. The second
    // build uses the same robot and level, so only the variant can empty the list.
    EXPECT_EQ(Build(3, 4).sideRobots, (std::vector<int>{2, 1, 0}));
    VantorInit::variantType = VarientTypes::TapVariant;
    EXPECT_TRUE(Build(3, 4).sideRobots.empty());
}

TEST_F(EnvironmentSetup, TheRunnersPathRunsThroughTheEnvironmentsPointsToTheArena) {
    // The runner and the robot controller, asleep: they only receive what the build hands over.
    GameObject& runnerObject = GameObject::Create("Runner");
    runnerObject.SetActive(false);
    PlayerMovemennt& runner = runnerObject.AddComponent<PlayerMovemennt>();
    // The runner and the robot manager must be assigned before the build, since the test checks
    // what the build writes into them.
    gm->player = runner;
    GameObject& robotObject = GameObject::Create("RobotManager");
    robotObject.SetActive(false);
    RobotManager& rm = robotObject.AddComponent<RobotManager>();
    gm->RM = rm;
    Constant::Set_CurrentPlayerId(2);
    GameManager::currentLevel = 2;
    gm->SetEnvironmentData();
    EnvironmentData* env = gm->env_Data.get();
    ASSERT_NE(env, nullptr);
    ASSERT_TRUE(gm->pathObject);
    EXPECT_EQ(gm->pathObject->transform().parent(), &gm->transform());
    const engine::PathCreator* creator = gm->pathObject->GetComponent<engine::PathCreator>();
    ASSERT_TRUE(creator && creator->hasPath());
    std::vector<engine::Vec3> points;
    // Takes all children in order, while the build skips inactive points, so the comparison below
    // holds only if every point of this environment is active.
    for (engine::Transform* c : env->pathPointsParent->transform().children())
        points.push_back(c->position());
    EXPECT_EQ(creator->path().points(), points);
    // Compares the shared path itself, not its points: the runner must use the creator's path and
    // not a copy.
    EXPECT_EQ(runner.path, creator->sharedPath());
    EXPECT_GT(creator->path().length(), 900.0f);
    // Two different end positions: the player's end point is the last path point, while the
    // end-position marker sits on the last platform.
    EXPECT_EQ(gm->playerEndPointPos, points.back());
    EXPECT_EQ(gm->pointForEndPositions->transform().position(),
              env->lastPlatform->transform().position());

    // The current robot stands in the arena, and obstacles were added and shown.
    LevelEndView* view = env->levelEndViewInstance.get();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->envEnemyParent->childCount(), 1);
    EXPECT_EQ(view->envEnemyParent->GetChild(0)->gameObject().name,
              world::RobotTemplateName(EnemyData::Load().GetEnemyType(2)));
    EXPECT_EQ(rm.enemy.get(), &view->envEnemyParent->GetChild(0)->gameObject());
    EXPECT_GE(gm->obstacleDisplayOnTrack, 3);
    EXPECT_LE(gm->obstacleDisplayOnTrack, 4);
    EXPECT_EQ(env->obstacles.size(), static_cast<std::size_t>(gm->obstacleDisplayOnTrack));
    for (const auto& o : env->obstacles) EXPECT_TRUE(o->activeSelf());
    // Building again replaces the path.
    const engine::ObjectId firstPath = gm->pathObject.id();
    engine::Destroy(env->gameObject());
    gm->SetEnvironmentData();
    Frames(1);
    EXPECT_NE(gm->pathObject.id(), firstPath);
    EXPECT_EQ(engine::Object::Find(firstPath), nullptr);
}

TEST_F(EnvironmentSetup, FallbacksForOneEnvironmentUnknownNamesAndTooFewPathPoints) {
    // One environment listed where a later robot's odd level asks for another one.
    gm->allEnvironmentNames = {std::string(world::kEnvironmentNames[1])};
    EXPECT_EQ(Build(2, 3).levelNum, 0);
    EXPECT_TRUE(engine::Log::Contains("where another one is asked for", engine::LogLevel::Error));

    // An unknown name falls back to the first environment; with no usable one, none is built.
    engine::Log::Clear();
    // With two entries, robot 4 on odd level 3 can only be given the second one, so the unknown
    // name is certain to be tried. The fallback is the first entry of this list,
    // kEnvironmentNames[2], and not the first of the full set.
    gm->allEnvironmentNames = {std::string(world::kEnvironmentNames[2]), "Environment_Nowhere"};
    const Built fallback = Build(4, 3);
    EXPECT_EQ(fallback.levelNum, 0);
    EXPECT_EQ(fallback.name, world::kEnvironmentNames[2]);
    EXPECT_TRUE(engine::Log::Contains("No environment named \"Environment_Nowhere\"",
                                      engine::LogLevel::Error));
    gm->allEnvironmentNames = {"Environment_Nowhere"};
    EXPECT_EQ(Build(0, 1).name, "");
    EXPECT_FALSE(gm->env_Data);

    // A track whose path parent has a single active point keeps the template's own path.
    engine::Templates::Register("OnePointTrack", []() -> GameObject& {
        GameObject& root = GameObject::Create("OnePointTrack");
        root.AddComponent<EnvironmentData>();
        GameObject& points = GameObject::Create("Points", &root.transform());
        points.AddComponent<MyPath>();
        GameObject::Create("A", &points.transform()).transform().SetPosition({0, 0, 5});
        GameObject& hidden = GameObject::Create("B", &points.transform());
        hidden.transform().SetPosition({0, 0, 50});
        // The parent has two children, but the inactive one does not count, which leaves a single
        // point.
        hidden.SetActive(false);
        return root;
    });
    engine::Log::Clear();
    gm->isTestModeOn = true;
    gm->testTrackName = "OnePointTrack";
    Constant::Set_CurrentPlayerId(1);
    gm->SetEnvironmentData();
    EXPECT_TRUE(engine::Log::Contains("gives 1 path points; keeping the path template's own path",
                                      engine::LogLevel::Error));
    const engine::PathCreator* creator = gm->pathObject->GetComponent<engine::PathCreator>();
    ASSERT_TRUE(creator && creator->hasPath());
    // The points lie at z 5 and z 50, so a path through both would be 45 long. A length of 100
    // shows that the template's own path was kept.
    EXPECT_FLOAT_EQ(creator->path().length(), 100.0f);
}

TEST_F(EnvironmentSetup, TheTestTrackReplacesTheLevelsEnvironment) {
    gm->isTestModeOn = true;
    gm->testTrackName = world::kRunnerLab;
    // A recognisable value set beforehand: a track without obstacles must leave the stored index
    // alone, so 4 is expected again after the build.
    Constant::Set_GetLastObstacleIndex(4);
    gm->SetEnvironmentData();
    EnvironmentData* env = gm->env_Data.get();
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->gameObject().name, world::kRunnerLab);
    EXPECT_TRUE(env->gates.empty());
    EXPECT_TRUE(env->obstacles.empty());
    EXPECT_EQ(gm->obstacleDisplayOnTrack, 0);
    EXPECT_EQ(Constant::Get_GetLastObstacleIndex(), 4);
    const engine::PathCreator* creator = gm->pathObject->GetComponent<engine::PathCreator>();
    EXPECT_NEAR(creator->path().length(), 400.0f, 0.5f);
}

TEST_F(EnvironmentSetup, TheSkyFitsTheRobotAndPaintsTheTrackAndFog) {
    gm->skyBoxHandler = std::make_shared<const SkyBoxHandler>(SkyBoxHandler::Load());
    const EnemyData enemies = EnemyData::Load();
    for (int enemy = 0; enemy < 7; ++enemy) {
        // Only the controller's enemyId changes between rounds, so the sky has to follow that
        // field.
        gm->enemyId = enemy;
        gm->GenerateSkyBox();
        const SkyBoxHandler::SkyBoxData* chosen = nullptr;
        // The build does not report its choice, so the entry is found through the material it put
        // into the render settings. Fog and both track colours must then come from that same
        // entry.
        for (const auto& d : gm->skyBoxHandler->skyboxInfos)
            if (d.skyBoxmat == engine::RenderSettings::skybox) chosen = &d;
        ASSERT_NE(chosen, nullptr);
        EXPECT_NE(
            std::find(chosen->enemies.begin(), chosen->enemies.end(), enemies.GetEnemyType(enemy)),
            chosen->enemies.end());
        EXPECT_EQ(engine::RenderSettings::fogColor, chosen->fog_color);
        EXPECT_EQ(gm->track_1->color, chosen->track_1_color);
        EXPECT_EQ(gm->track_2->color, chosen->track_2_color);
    }
}

}  // namespace
