// The runner on the world's runner-lab track ("RunnerLab"): a wall at 30, tyres at 45, a
// trampoline at 60 landing at 100, built from the game's own templates.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/world/WorldNames.h"
#include "core/GameTrace.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Templates.h"
#include "runner/RunnerFixture.h"
#include "track/EnvironmentData.h"

using testing_support::RunnerRig;
using testing_support::RunnerTest;

namespace {

class RunnerLabTest : public RunnerTest {
  protected:
    void TearDown() override {
        engine::Templates::Clear();
        RunnerTest::TearDown();
    }
    // The lab and a runner with parts 0..9 on the body, on the lab's path.
    RunnerRig BuildLab() {
        content::RegisterResources();
        content::world::RegisterWorldTemplates();
        engine::GameObject& lab = engine::Templates::Instantiate(content::world::kRunnerLab);
        auto* env = lab.GetComponent<EnvironmentData>();
        EXPECT_NE(env, nullptr);
        std::vector<glm::vec3> points;
        for (engine::Transform* t : env->pathPointsParent->transform().children())
            points.push_back(t->position());
        RunnerRig rig = BuildRunner({.wallHalfWidth = 0, .withBody = true, .shownParts = 10});
        rig.runner->path = std::make_shared<const engine::BezierPath>(points);
        return rig;
    }
};

TEST_F(RunnerLabTest, WallObstacleAndTrampolineEachDoTheirPartAndReleaseStopsAtOnce) {
    const auto trace = std::filesystem::temp_directory_path() /
                       ("grunner_lab_" + std::to_string(::getpid()) + ".jsonl");
    std::string error;
    ASSERT_TRUE(GameTrace::Open(trace, error)) << error;
    RunnerRig rig = BuildLab();
    EXPECT_NEAR(rig.runner->PathLength(), 400.0f, 0.5f);
    Press(rig);
    auto runTo = [&](float z) {
        for (int i = 0; i < 600 && rig.runner->distanceTravelled < z; ++i) Frames(1);
    };
    runTo(38.0f);
    EXPECT_EQ(rig.view->ShownPartNumbers().size(), 9u) << "the wall costs exactly one part";
    runTo(52.0f);
    EXPECT_EQ(rig.view->ShownPartNumbers().size(), 8u) << "the tyres cost one more";
    runTo(90.0f);  // across the trampoline: the distance jumps on past the landing
    EXPECT_GT(rig.runner->distanceTravelled, 95.0f);
    Frames(3);
    EXPECT_NEAR(rig.root->transform().position().z, rig.runner->distanceTravelled, 1.5f);
    EXPECT_LT(rig.root->transform().position().y, 0.5f) << "landed";

    Release(rig);
    Frames(1);
    const float held = rig.runner->distanceTravelled;
    Frames(30);
    EXPECT_EQ(rig.runner->distanceTravelled, held);
    GameTrace::Close();

    std::vector<nlohmann::json> hazards;
    std::ifstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        if (j.at("event") == "hazard") hazards.push_back(j);
    }
    ASSERT_EQ(hazards.size(), 3u);
    EXPECT_EQ(hazards[0].at("kind"), "wall");
    EXPECT_EQ(hazards[0].at("part_lost"), 9);
    EXPECT_EQ(hazards[1].at("kind"), "obstacle");
    EXPECT_EQ(hazards[1].at("part_lost"), 8);
    EXPECT_EQ(hazards[2].at("kind"), "trampoline");
    EXPECT_NEAR(hazards[2].at("distance_added").get<double>(), 42.0, 2.0);
    std::filesystem::remove(trace);
}

}  // namespace
