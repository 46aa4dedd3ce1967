// The world's templates: every one builds, and the environments carry what a level needs.
#include <gtest/gtest.h>

#include "content/GameContent.h"
#include "content/world/WorldNames.h"
#include "economy/LevelEndView.h"
#include "engine/animation/PathCreator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "track/EnemyPartsHandler.h"
#include "track/EnvironmentData.h"
#include "track/ObstaclesData.h"

namespace {

using namespace content::world;

class WorldTemplates : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterResources();
        RegisterWorldTemplates();
    }
};

TEST_F(WorldTemplates, EnvironmentsHaveCurvedPathsSlotsRowsAndPoints) {
    for (std::string_view name : kEnvironmentNames) {
        SCOPED_TRACE(std::string(name));
        engine::GameObject& root = engine::Templates::Instantiate(name);
        EnvironmentData* env = root.GetComponent<EnvironmentData>();
        ASSERT_NE(env, nullptr);
        engine::GameObject* points = EnvironmentData::FindPathPointsParent(root);
        ASSERT_NE(points, nullptr);
        const int n = points->transform().childCount();
        EXPECT_GE(n, 10);
        EXPECT_LE(n, 30);
        std::vector<engine::Vec3> pts;
        for (engine::Transform* c : points->transform().children()) pts.push_back(c->position());
        const engine::BezierPath path(pts);
        EXPECT_GE(path.length(), 900.0f);
        EXPECT_LE(path.length(), 1300.0f);
        EXPECT_GE(env->gatesPosTemp.size(), 14u);
        EXPECT_EQ(env->gates.size() + 3, env->gatesPosTemp.size());
        EXPECT_EQ(env->smallRobotGenerationPoints.size(), 3u);
        EXPECT_FALSE(env->goldBonesGenerationPoints.empty());
        EXPECT_FALSE(env->disableSwipePoints.empty());
        EXPECT_TRUE(env->lastPlatform);
        EXPECT_TRUE(env->lastGate);
        EXPECT_TRUE(env->lastPos);
        EXPECT_TRUE(env->obstaclesParent);
        EXPECT_FALSE(env->obstaclesData->empty());
    }
}

TEST_F(WorldTemplates, EveryRobotAndArenaBuilds) {
    engine::GameObject& arena = engine::Templates::Instantiate(kLevelEndView);
    LevelEndView* view = arena.GetComponent<LevelEndView>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->enemies.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        engine::GameObject& robot = engine::Templates::Instantiate(view->GetEnemy(i));
        EnemyPartsHandler* parts = robot.GetComponent<EnemyPartsHandler>();
        ASSERT_NE(parts, nullptr);
        EXPECT_EQ(parts->fightingParts.size(), parts->fightingParts_Temp.size());
        EXPECT_GE(parts->fightingParts.size(), 5u);
    }
    EXPECT_TRUE(engine::Templates::Has(kPathTemplate));
    EXPECT_TRUE(engine::Templates::Has(kRunnerLab));
}

// Static decoration is merged per stretch of track, so an environment stays cheap to draw.
TEST_F(WorldTemplates, EnvironmentsDrawFromFewMergedMeshes) {
    for (std::string_view name : kEnvironmentNames) {
        SCOPED_TRACE(std::string(name));
        engine::GameObject& root = engine::Templates::Instantiate(name);
        std::size_t renderers = 0, vertices = 0;
        for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>(true)) {
            ++renderers;
            vertices += r->mesh->positions.size();
        }
        std::printf("%s: %zu renderers, %zu vertices\n", std::string(name).c_str(), renderers,
                    vertices);
        EXPECT_LT(renderers, 900u);
        EXPECT_LT(vertices, 400000u);
    }
}

}  // namespace
