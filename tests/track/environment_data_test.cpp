// EnvironmentData::Init: the obstacle rotation, the row trimming, the arena and the beaten
// robots beside the track; the saved current robot outside the table.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/world/WorldNames.h"
#include "core/Constant.h"
#include "core/EnemyData.h"
#include "economy/LevelEndView.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "flow/VantorInit.h"
#include "support/EngineFixture.h"
#include "track/EnvironmentData.h"
#include "track/ObstaclesData.h"

namespace {

using engine::GameObject;

// Builds small environments by hand and runs EnvironmentData::Init on them to see which obstacles,
// rows, robots and arena come out. SetUp installs a fresh in-memory preference store and registers
// the templates before a test sets its saved values, calls Environment and then Init. Variant,
// features and preferences are static state shared between tests, so SetUp sets them anew. Two
// tests leave Init out and check the repair of a saved enemy id and the choice of an environment
// by level.
class EnvironmentInit : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::PlayerPrefs::Install(std::make_unique<engine::MemoryPreferenceStore>());
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        VantorInit::_gameFeatures = GameFeatureType::None;
        content::RegisterResources();
        content::world::RegisterWorldTemplates();
        for (int i = 0; i < 5; ++i) {
            const std::string name = "Obstacle_T" + std::to_string(i);
            // The object bears its template's name, so a test can read from the name which
            // template was used. The name is captured by value because the function outlives this
            // loop pass.
            engine::Templates::Register(
                name, [name]() -> GameObject& { return GameObject::Create(name); });
        }
    }
    void TearDown() override {
        VantorInit::variantType = VarientTypes::TurnBasedFightWithSkillAndButtonsFight;
        engine::PlayerPrefs::Install(nullptr);
    }

    // An environment with `slots` row slots, `rows` rows, robot points and a last platform.
    EnvironmentData& Environment(int slots, int rows, int templates = 5) {
        GameObject& root = GameObject::Create("TestEnvironment");
        EnvironmentData& env = root.AddComponent<EnvironmentData>();
        env.obstaclesParent = GameObject::Create("Obstacles", &root.transform()).transform();
        auto data = std::make_shared<ObstaclesData>();
        for (int i = 0; i < templates; ++i)
            data->obstacleViewData.push_back("Obstacle_T" + std::to_string(i));
        env.obstaclesData = data;
        for (int i = 0; i < slots; ++i)
            env.gatesPosTemp.emplace_back(
                GameObject::Create("Slot_" + std::to_string(i), &root.transform()));
        for (int i = 0; i < rows; ++i)
            env.gates.emplace_back(
                GameObject::Create("Row_" + std::to_string(i), &root.transform()));
        // Three points, at z 100, 200 and 300, so three is also the most robots that can be
        // placed.
        for (int i = 0; i < 3; ++i) {
            GameObject& p =
                GameObject::Create("RobotPoint_" + std::to_string(i), &root.transform());
            p.transform().SetPosition({0.0f, 0.0f, 100.0f * static_cast<float>(i + 1)});
            env.smallRobotGenerationPoints.emplace_back(p);
        }
        GameObject& platform = GameObject::Create("LastPlatform", &root.transform());
        // The height of 3 is deliberate input for the arena test, which expects the arena at
        // height 0 and not at the platform's height.
        platform.transform().SetPosition({12.0f, 3.0f, 900.0f});
        env.lastPlatform = platform;
        env.levelEndViewTemplate = content::world::kLevelEndView;
        env.levelEndViewInstance_JumpVariant = content::world::kLevelEndViewJump;
        return env;
    }

    static std::vector<std::string> Names(const std::vector<engine::Ref<GameObject>>& list) {
        std::vector<std::string> out;
        // An empty reference becomes "<gone>", so a lost object shows up as a mismatch in the list
        // and not as a null access.
        for (const auto& r : list) out.push_back(r ? r->name : "<gone>");
        return out;
    }
};

// The template used is the saved index modulo the number of templates, and the index grows by one
// for each clone without being wrapped. Saved 4 with 5 templates and 3 clones gives 4, 0, 1 and
// saves 7. Saved -12 starts at 3, since -12 + 15 = 3, and two clones leave -10.
TEST_F(EnvironmentInit, ObstacleRotationContinuesFromTheSavedIndex) {
    struct Case {
        int templates, saved, prefilled, count;
        std::vector<std::string> cloned;
        int savedAfter;
    };
    const std::vector<Case> cases = {
        {5, 4, 0, 3, {"Obstacle_T4", "Obstacle_T0", "Obstacle_T1"}, 7},
        {5, 0, 0, 4, {"Obstacle_T0", "Obstacle_T1", "Obstacle_T2", "Obstacle_T3"}, 4},
        // A negative saved index counts from the end, never past it.
        {5, -1, 0, 3, {"Obstacle_T4", "Obstacle_T0", "Obstacle_T1"}, 2},
        {5, -12, 0, 2, {"Obstacle_T3", "Obstacle_T4"}, -10},
        // Obstacles already in the environment count towards the number.
        {5, 2, 1, 3, {"Prefilled", "Obstacle_T2", "Obstacle_T3"}, 4},
        // No templates: no obstacles, and the index stays.
        {0, 3, 0, 3, {}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("saved " + std::to_string(c.saved) + ", templates " +
                     std::to_string(c.templates));
        Constant::Set_GetLastObstacleIndex(c.saved);
        EnvironmentData& env = Environment(20, 10, c.templates);
        // Has to be added before Init, which then clones only the difference: 1 present and 3
        // wanted makes 2 clones, and the index moves from 2 to 4.
        if (c.prefilled > 0) env.obstacles.emplace_back(GameObject::Create("Prefilled"));
        env.Init(c.count);
        EXPECT_EQ(Names(env.obstacles), c.cloned);
        EXPECT_EQ(EnvironmentData::GetLastObstacleIndex(), c.savedAfter);
        for (const auto& o : env.obstacles)
            if (o->name != "Prefilled") {
                // The prefilled object was created without a parent, so only the clones are
                // expected under the obstacles' parent.
                EXPECT_EQ(o->transform().parent(), env.obstaclesParent.get());
            }
        engine::Destroy(env.gameObject());
        Frames(1);
    }
}

// Obstacles take their slots first and rows get the rest. With 20 slots and 4 obstacles 16 are
// free: 18 rows lose 2, and 16 rows just fit. With 3 slots and 4 obstacles nothing is free, so the
// 5 rows all go, but no more than exist, and the obstacles still number 4.
TEST_F(EnvironmentInit, RowsAreTrimmedFromTheFrontToTheFreeSlots) {
    struct Case {
        int slots, rows, obstacles;
        int dropped;
    };
    for (const Case& c :
         std::vector<Case>{{20, 12, 4, 0}, {20, 18, 4, 2}, {20, 16, 4, 0}, {3, 5, 4, 5}}) {
        SCOPED_TRACE(std::to_string(c.rows) + " rows");
        Constant::Set_GetLastObstacleIndex(0);
        EnvironmentData& env = Environment(c.slots, c.rows);
        // Copied before Init shortens the list. Dropped rows are switched off and not destroyed,
        // so they can still be checked through this copy.
        const auto rows = env.gates;
        env.Init(c.obstacles);
        ASSERT_EQ(env.obstacles.size(), static_cast<std::size_t>(c.obstacles));
        ASSERT_EQ(env.gates.size(), static_cast<std::size_t>(c.rows - c.dropped));
        for (int i = 0; i < c.rows; ++i) {
            EXPECT_EQ(rows[static_cast<std::size_t>(i)]->activeSelf(), i >= c.dropped)
                << "row " << i;
        }
        // With all rows dropped there is no front, and the index c.dropped would lie past the end
        // of the copy.
        if (!env.gates.empty()) {
            EXPECT_EQ(env.gates.front(), rows[static_cast<std::size_t>(c.dropped)]);
        }
        engine::Destroy(env.gameObject());
        Frames(1);
    }
}

// The ids count down from the one below the current enemy, stopping at 0 or after three. Enemy 6
// gives 5, 4, 3, enemy 1 gives only 0, and enemy 0 gives none.
TEST_F(EnvironmentInit, BeatenRobotsStandBesideTheTrackInTheControlVariantOnly) {
    const EnemyData table = EnemyData::Load();
    auto midPath = [&](int id) {
        return content::world::MidPathRobotTemplateName(table.GetEnemyType(id));
    };
    struct Case {
        VarientTypes variant;
        int enemy;
        std::vector<int> ids;
    };
    const std::vector<Case> cases = {
        {VarientTypes::TurnBasedFightWithSkillAndButtonsFight, 3, {2, 1, 0}},
        {VarientTypes::TurnBasedFightWithSkillAndButtonsFight, 1, {0}},
        {VarientTypes::TurnBasedFightWithSkillAndButtonsFight, 6, {5, 4, 3}},
        {VarientTypes::TurnBasedFightWithSkillAndButtonsFight, 0, {}},
        {VarientTypes::TapVariant, 3, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("enemy " + std::to_string(c.enemy));
        VantorInit::variantType = c.variant;
        // Despite its name, the value set here is the enemy that Init counts down from, so it must
        // be stored before Init runs.
        Constant::Set_CurrentPlayerId(c.enemy);
        EnvironmentData& env = Environment(20, 12);
        env.Init(3);
        EXPECT_EQ(env.smallRobotIds, c.ids);
        // Each stands at its point, named after its robot.
        std::vector<GameObject*> robots;
        // Robots are found as direct children whose name starts with the prefix. Their order among
        // the children has to follow the ids, because both are compared by position below.
        for (engine::Transform* child : env.transform().children())
            if (child->gameObject().name.rfind("MidPathRobot_", 0) == 0)
                robots.push_back(&child->gameObject());
        ASSERT_EQ(robots.size(), c.ids.size());
        for (std::size_t i = 0; i < robots.size(); ++i) {
            EXPECT_EQ(robots[i]->name, midPath(c.ids[i]));
            EXPECT_EQ(robots[i]->transform().position(),
                      env.smallRobotGenerationPoints[i]->transform().position());
        }
        engine::Destroy(env.gameObject());
        Frames(1);
    }
}

TEST_F(EnvironmentInit, TheArenaStandsOnTheGroundAtTheLastPlatform) {
    for (bool jump : {false, true}) {
        VantorInit::_gameFeatures = jump ? GameFeatureType::Feature_1 : GameFeatureType::None;
        EnvironmentData& env = Environment(20, 12);
        env.Init(3);
        LevelEndView* view = env.levelEndViewInstance.get();
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->gameObject().name,
                  jump ? content::world::kLevelEndViewJump : content::world::kLevelEndView);
        // Takes x and z from the platform at (12, 3, 900) but puts y at 0.
        EXPECT_EQ(view->transform().position(), engine::Vec3(12.0f, 0.0f, 900.0f));
        EXPECT_EQ(view->refTransform.get(), &env);
        // Jump play hides the last platform.
        EXPECT_EQ(env.lastPlatform->activeSelf(), !jump);
        engine::Destroy(env.gameObject());
        Frames(1);
    }
    // The flag is static and the last pass leaves jump play on, so it is put back here.
    VantorInit::_gameFeatures = GameFeatureType::None;
}

// Reading the id is not a pure read: an id outside the table logs an error, returns 0 and writes 0
// back to the preferences. The accepted 6 and the refused 7 mark the upper edge of the table.
TEST_F(EnvironmentInit, ASavedRobotOutsideTheTableReadsAsTheFirstAndIsRepaired) {
    const EnemyData table = EnemyData::Load();
    for (int saved : {7, 99, -1}) {
        // Without clearing, the error from an earlier id would satisfy the check for the next one.
        engine::Log::Clear();
        Constant::Set_CurrentPlayerId(saved);
        EXPECT_EQ(table.CurrentEnemyId(), 0);
        EXPECT_TRUE(engine::Log::Contains("outside the enemy table", engine::LogLevel::Error));
        EXPECT_EQ(Constant::Get_CurrentPlayerId(), 0);
    }
    Constant::Set_CurrentPlayerId(6);
    engine::Log::Clear();
    EXPECT_EQ(table.CurrentEnemyId(), 6);
    EXPECT_FALSE(engine::Log::Contains("outside the enemy table"));
}

}  // namespace

namespace {

TEST_F(EnvironmentInit, EnvironmentChoiceOverManySeeds) {
    std::set<int> odd;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        // Seeding anew on each pass makes a pick depend on the seed alone, so a failure repeats.
        engine::Random::SeedStreams(seed);
        for (int level : {1, 2, 3, 10, 11})
            EXPECT_EQ(EnvironmentData::ChooseEnvironment(0, level, 3), 0);
        const int pick = EnvironmentData::ChooseEnvironment(3, 7, 3);
        EXPECT_GE(pick, 1);
        EXPECT_LT(pick, 3);
        odd.insert(pick);
        EXPECT_EQ(EnvironmentData::ChooseEnvironment(3, 8, 3), 0);
    }
    // Ranges alone would pass if the same index came up each time; the set shows that both 1 and 2
    // are reached over the 200 seeds.
    EXPECT_EQ(odd, (std::set<int>{1, 2}));
    EXPECT_FALSE(engine::Log::Contains("where another one is asked for"));
    // A single environment where another one is asked for.
    EXPECT_EQ(EnvironmentData::ChooseEnvironment(2, 5, 1), 0);
    EXPECT_TRUE(engine::Log::Contains("Only 1 environment listed where another one is asked for",
                                      engine::LogLevel::Error));
}

}  // namespace
