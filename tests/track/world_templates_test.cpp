// The world's templates: every one builds, and the environments carry what a level needs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

#include "content/GameContent.h"
#include "content/world/WorldNames.h"
#include "economy/LevelEndView.h"
#include "engine/animation/PathCreator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Templates.h"
#include "engine/scene/World.h"
#include "support/EngineFixture.h"
#include "track/EnemyPartsHandler.h"
#include "track/EnvironmentData.h"
#include "track/ObstaclesData.h"

namespace {

using namespace content::world;

// Registers resources first and the world templates after them, so each test begins with newly
// registered templates. Tests that need to drop what the templates have kept call
// RegisterWorldTemplates again.
class WorldTemplates : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterResources();
        RegisterWorldTemplates();
    }
};

// Checks each environment's structure by building it and reading its EnvironmentData. The ranges
// are limits on the layout, so a change to a track's points or slots has to stay inside them.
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
        // World positions are collected in child order, which is the order the curve runs through
        // them. Reordering the children would change the path and its length even if no point
        // moved.
        std::vector<engine::Vec3> pts;
        for (engine::Transform* c : points->transform().children()) pts.push_back(c->position());
        const engine::BezierPath path(pts);
        EXPECT_GE(path.length(), 900.0f);
        EXPECT_LE(path.length(), 1300.0f);
        EXPECT_GE(env->gatesPosTemp.size(), 14u);
        // Exactly three slots stay without a gate. The minimum of 14 slots therefore goes with 11
        // gates, and adding a slot means adding a gate too.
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

// Takes the robots from the arena's own view rather than from a list of names, so it also proves
// that GetEnemy gives a usable template for each index from 0 to 6.
TEST_F(WorldTemplates, EveryRobotAndArenaBuilds) {
    engine::GameObject& arena = engine::Templates::Instantiate(kLevelEndView);
    LevelEndView* view = arena.GetComponent<LevelEndView>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->enemies.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        engine::GameObject& robot = engine::Templates::Instantiate(view->GetEnemy(i));
        EnemyPartsHandler* parts = robot.GetComponent<EnemyPartsHandler>();
        ASSERT_NE(parts, nullptr);
        // The two part lists must have equal lengths, so a part added to one needs a counterpart
        // in the other.
        EXPECT_EQ(parts->fightingParts.size(), parts->fightingParts_Temp.size());
        EXPECT_GE(parts->fightingParts.size(), 5u);
    }
    // Only registration is checked for these two. The runner lab is actually built in the rebuild
    // test further down.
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
            // A mesh shared by several renderers is counted once for each of them, so the total
            // measures what is drawn rather than what is stored.
            vertices += r->mesh->positions.size();
        }
        // Printed even when the limits hold, so a passing run still shows how close each
        // environment is to them.
        std::printf("%s: %zu renderers, %zu vertices\n", std::string(name).c_str(), renderers,
                    vertices);
        EXPECT_LT(renderers, 900u);
        EXPECT_LT(vertices, 400000u);
    }
}

// Everything a build leaves in the scene, object by object in tree order: names, tags,
// activity, placements, components, and each drawn mesh's arrays and material.
std::vector<std::string> Snapshot(engine::GameObject& root) {
    std::vector<std::string> out;
    // A std::function lets the lambda call itself by name. Each object's line is added before its
    // children are visited, and a child B of root A gets the path A/B.
    const std::function<void(engine::GameObject&, const std::string&)> visit =
        [&](engine::GameObject& go, const std::string& path) {
            std::ostringstream line;
            const engine::Transform& t = go.transform();
            const engine::Vec3 p = t.localPosition(), s = t.localScale();
            const engine::Quat q = t.localRotation();
            // Floats go out at the stream's default six significant digits, so tiny differences in
            // placement are ignored: 1.0000001 and 1 both print as 1. The mesh arrays below are
            // compared by their bytes instead.
            line << path << " tag=" << go.tag << " layer=" << go.layer
                 << " active=" << go.activeSelf() << " p=" << p.x << ',' << p.y << ',' << p.z
                 << " q=" << q.w << ',' << q.x << ',' << q.y << ',' << q.z << " s=" << s.x << ','
                 << s.y << ',' << s.z << " components=" << go.components().size();
            if (const auto* r = go.GetComponent<engine::MeshRenderer>()) {
                const engine::Mesh& m = *r->mesh;
                // Views a contiguous array as raw bytes. An empty array is fine, since sizeof does
                // not evaluate v[0]. Equality is bitwise, so 0.0 and -0.0 count as different.
                const auto bytes = [](const auto& v) {
                    return std::string(reinterpret_cast<const char*>(v.data()),
                                       v.size() * sizeof(v[0]));
                };
                // Records the mesh's name and contents but never its address, so separately built
                // meshes can still match. The arrays are joined before hashing, which loses the
                // boundaries between them; the vertex and index counts put part of that back.
                line << " mesh=" << m.name
                     << " material=" << (r->sharedMaterial ? r->sharedMaterial->name : "")
                     << " arrays="
                     << std::hash<std::string>{}(bytes(m.positions) + bytes(m.normals) +
                                                 bytes(m.colors) + bytes(m.uvs) + bytes(m.indices))
                     << " vertices=" << m.positions.size() << " indices=" << m.indices.size();
            }
            out.push_back(line.str());
            for (engine::Transform* c : go.transform().children())
                visit(c->gameObject(), path + "/" + c->gameObject().name);
        };
    visit(root, root.name);
    return out;
}

// The pointers do not own the meshes, so they must be compared while the built objects still
// exist.
std::vector<const engine::Mesh*> DrawnMeshes(engine::GameObject& root) {
    std::vector<const engine::Mesh*> out;
    for (engine::MeshRenderer* r : root.GetComponentsInChildren<engine::MeshRenderer>(true))
        out.push_back(r->mesh.get());
    return out;
}

// A second build of an environment (the start screen's purchase, the next level) draws the
// first build's merged meshes instead of merging them again, and leaves the same scene as a
// build from scratch. The runner lab's decorator makes objects, so it builds its own meshes.
TEST_F(WorldTemplates, RebuiltEnvironmentsMatchFreshOnesAndShareTheirMeshes) {
    std::vector<std::string> names(kEnvironmentNames.begin(), kEnvironmentNames.end());
    names.push_back(kRunnerLab);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        RegisterWorldTemplates();  // templates with nothing kept yet
        engine::GameObject& first = engine::Templates::Instantiate(name);
        engine::GameObject& again = engine::Templates::Instantiate(name);
        // Registering again drops what the first build left with the templates, so the next build
        // has to make its own meshes. The first two builds stay in the scene for comparison.
        RegisterWorldTemplates();
        engine::GameObject& fresh = engine::Templates::Instantiate(name);

        const std::vector<std::string> expected = Snapshot(fresh);
        // Guards against a match between nearly empty scenes, which would prove nothing.
        EXPECT_GT(expected.size(), 100u);
        EXPECT_EQ(Snapshot(again), expected);
        EXPECT_EQ(Snapshot(first), expected);

        const auto firstMeshes = DrawnMeshes(first), againMeshes = DrawnMeshes(again),
                   freshMeshes = DrawnMeshes(fresh);
        // Meshes are paired by index, which relies on the builds listing their renderers in the
        // same order.
        ASSERT_EQ(firstMeshes.size(), againMeshes.size());
        std::size_t merged = 0;
        for (std::size_t i = 0; i < firstMeshes.size(); ++i) {
            const std::string& mesh = firstMeshes[i]->name;
            // Only merged meshes fall under the sharing rule, and they are recognised by name.
            // Renaming one in the builder means updating this filter.
            if (!mesh.starts_with("FloorTiles_") && !mesh.starts_with("Decor_") && mesh != "Ground")
                continue;
            ++merged;
            // Compares two truths: for an environment the pointers must be equal, and for the
            // runner lab they must differ.
            EXPECT_EQ(firstMeshes[i] == againMeshes[i], name != kRunnerLab) << mesh;
            // The fresh build comes from a later registration, so even an identical merged mesh
            // must be a separate object.
            EXPECT_NE(firstMeshes[i], freshMeshes[i]) << mesh;
        }
        // Fails if the name filter stops matching, which would otherwise leave the pointer checks
        // above unrun.
        EXPECT_GT(merged, 20u);
        // Clears all three builds before the next name, so scenes do not pile up across the loop.
        for (engine::GameObject* go : {&first, &again, &fresh}) engine::Destroy(*go);
        Frames(1);
    }
}

// The kept meshes belong to the templates: registering them again lets the old ones go, so
// nothing piles up however often environments are built.
TEST_F(WorldTemplates, KeptEnvironmentMeshesGoWithTheirTemplates) {
    engine::GameObject& built = engine::Templates::Instantiate(kEnvironmentNames[1]);
    // A weak pointer watches the mesh without keeping it alive, so expiry shows that the last
    // owner has let go.
    std::weak_ptr<engine::Mesh> decor;
    for (engine::MeshRenderer* r : built.GetComponentsInChildren<engine::MeshRenderer>(true))
        if (r->gameObject().name == "Decor_0") decor = r->mesh;
    // A weak pointer that was never assigned is also expired, so this catches a build with no
    // Decor_0 object.
    ASSERT_FALSE(decor.expired());
    // Removes the scene's hold on the mesh first. Otherwise the renderer could be what keeps it
    // alive, and the two checks below would say nothing about the templates.
    engine::Destroy(built);
    Frames(1);
    EXPECT_FALSE(decor.expired());  // kept for the next build
    RegisterWorldTemplates();
    EXPECT_TRUE(decor.expired());
}

}  // namespace
