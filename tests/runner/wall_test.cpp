/*
 * Runs a built runner into walls and obstacles and checks what each collision costs and what it
 * does to the thing hit. Every test places its obstacles ahead on the track, presses to start the
 * run and steps enough frames to get past them. The results are then read from the part numbers
 * still shown, the state of the scene objects, the log and, in the first test, the trace file.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/GameTrace.h"
#include "engine/base/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "runner/ObstacleViewData.h"
#include "runner/ObstacleViews.h"
#include "runner/RunnerFixture.h"
#include "runner/WallManager.h"
#include "track/Bones.h"

using testing_support::RunnerRig;
using testing_support::RunnerTest;

namespace {

class WallTest : public RunnerTest {
  protected:
    // A wall of four bricks across the track at z.
    engine::GameObject& Wall(float z, std::vector<engine::GameObject*>* bricks = nullptr) {
        auto& wall = engine::GameObject::Create("Obstacle_wall");
        wall.tag = "Wall";
        wall.transform().SetPosition({0, 0, z});
        // The trigger is 16 wide, far more than the row of bricks, so the runner meets it without
        // being steered.
        wall.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDef{.center = {0, 2, 0}, .size = {16, 4, 1.6f}, .isTrigger = true});
        for (int i = 0; i < 4; ++i) {
            auto& b = engine::GameObject::Create("Brick_" + std::to_string(i), &wall.transform());
            // The centres fall at x = -3, -1, 1 and 3; with a width of 1.9 each brick leaves a gap
            // of 0.1 to the next. The bricks get no collider or rigidbody here, so those found on
            // them after a hit were added by the collision.
            b.transform().SetLocalPosition({-3.0f + 2.0f * static_cast<float>(i), 1, 0});
            b.transform().SetLocalScale({1.9f, 1.4f, 1.2f});
            if (bricks) bricks->push_back(&b);
        }
        wall.AddComponent<WallManager>();
        return wall;
    }
    std::vector<int> Shown(const RunnerRig& rig) const { return rig.view->ShownPartNumbers(); }
};

TEST_F(WallTest, AWallCostsTheLastPartOnceAndItsBricksFly) {
    // The process id in the name keeps test processes running at the same time from writing to one
    // another's trace.
    const auto trace = std::filesystem::temp_directory_path() /
                       ("grunner_wall_" + std::to_string(::getpid()) + ".jsonl");
    std::string error;
    ASSERT_TRUE(GameTrace::Open(trace, error)) << error;
    RunnerRig rig = BuildRunner({.withBody = true, .shownParts = 6});
    std::vector<engine::GameObject*> bricks;
    engine::GameObject& wall = Wall(30, &bricks);
    // A Ref rather than a plain pointer, because the component is gone after the hit and the test
    // must still be able to ask whether it exists.
    engine::Ref<WallManager> manager = wall.GetComponent<WallManager>();
    ASSERT_EQ(Shown(rig), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    Press(rig);
    Frames(45);  // through the wall and on
    // Closed before the file is read back below, so that the whole record is on disk.
    GameTrace::Close();

    EXPECT_EQ(Shown(rig), (std::vector<int>{0, 1, 2, 3, 4})) << "exactly one part, the last";
    EXPECT_EQ(rig.view->GetBone(5).plusMinusManager, EnumManager::PlusMinusManager::None);
    EXPECT_FALSE(manager) << "removed after the hit";
    EXPECT_FALSE(wall.GetComponent<engine::BoxCollider>()->enabled());
    for (engine::GameObject* b : bricks) {
        ASSERT_NE(b->GetComponent<engine::Rigidbody>(), nullptr) << b->name;
        EXPECT_NE(b->GetComponent<engine::BoxCollider>(), nullptr);
        EXPECT_FLOAT_EQ(b->GetComponent<engine::Rigidbody>()->mass(), 2.0f);
    }
    EXPECT_GT(rig.runner->distanceTravelled, 40.0f) << "the run goes on";

    std::ifstream in(trace);
    std::string line;
    std::vector<nlohmann::json> hazards;
    while (std::getline(in, line)) {
        auto j = nlohmann::json::parse(line);
        if (j.at("event") == "hazard") hazards.push_back(j);
    }
    // A single hazard event shows that the wall counted once, although the runner passed through
    // its whole depth. Parts are numbered from 0, so the last of six is part 5.
    ASSERT_EQ(hazards.size(), 1u);
    EXPECT_EQ(hazards[0].at("kind"), "wall");
    EXPECT_EQ(hazards[0].at("part_lost"), 5);
    std::filesystem::remove(trace);
}

TEST_F(WallTest, WithNothingToLoseTheWallLogsAndStillBreaks) {
    RunnerRig rig = BuildRunner({.withBody = true, .shownParts = 0});
    std::vector<engine::GameObject*> bricks;
    Wall(20, &bricks);
    Press(rig);
    Frames(30);
    EXPECT_TRUE(Shown(rig).empty());
    // With no part to take, the hit leaves this message instead, and the bricks must still get
    // their rigidbodies.
    EXPECT_TRUE(engine::Log::Contains(WallManager::kNothingToLose));
    EXPECT_NE(bricks[0]->GetComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(WallTest, AnObstacleCostsAPartAndPlaysItsViewAnObstacleWithoutOneOnlyThePart) {
    RunnerRig rig = BuildRunner({.withBody = true, .shownParts = 3});
    // The explicit return type matters: without it the lambda would return the object by value
    // instead of a reference to the one in the scene.
    auto obstacle = [](const char* name, float z, bool withView) -> engine::GameObject& {
        auto& o = engine::GameObject::Create(name);
        o.transform().SetPosition({0, 0, z});
        auto& trigger = o.AddComponent<engine::BoxCollider>(
            engine::BoxColliderDef{.center = {0, 1.5f, 0}, .size = {16, 3, 2}, .isTrigger = true});
        auto& standing = engine::GameObject::Create("Standing", &o.transform());
        if (withView) {
            auto& data = o.AddComponent<ObstacleViewData>();
            data.triggerCollider = &trigger;
            o.AddComponent<GeneralWithoutPhysicsBlockObstacleEnableDisableView>()
                .disableObjectOnCollider = {&standing};
        }
        o.AddComponent<WallManager>();
        return o;
    };
    engine::GameObject& fence = obstacle("Obstacle_Fencing", 20, true);
    engine::GameObject& bare = obstacle("Obstacle_Bare", 40, false);
    Press(rig);
    Frames(50);
    // Two obstacles take two of the three parts, last first: 2 at the fence, then 1 at the bare
    // one, which leaves 0.
    EXPECT_EQ(Shown(rig), (std::vector<int>{0})) << "one part per obstacle";
    EXPECT_FALSE(fence.transform().Find("Standing")->gameObject().activeSelf());
    // Without view data nothing hides the standing model, though this obstacle still took its
    // part.
    EXPECT_TRUE(bare.transform().Find("Standing")->gameObject().activeSelf());
    EXPECT_TRUE(engine::Log::Contains("On Collide :Obstacle_Fencing", engine::LogLevel::Error));
}

}  // namespace
