// A robot's breakable parts: the twins hide once started, fall when pushed, and a copy of a
// robot points at its own parts.
#include <gtest/gtest.h>

#include "content/GameContent.h"
#include "content/world/Robots.h"
#include "content/world/WorldNames.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"
#include "track/EnemyMainParts.h"
#include "track/EnemyPartsHandler.h"
#include "track/Robot_TemporaryBones.h"

namespace {

using EnumManager::EnemyTypes;

// Resources are registered before the world templates, and the tests then create robots by
// template name.
class RobotParts : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        content::RegisterResources();
        content::world::RegisterWorldTemplates();
    }
};

TEST_F(RobotParts, TwinsHideAfterAFrameAndFallWhenPushed) {
    engine::GameObject& robot =
        engine::Templates::Instantiate(content::world::RobotTemplateName(EnemyTypes::Alien));
    EnemyPartsHandler* parts = robot.GetComponent<EnemyPartsHandler>();
    ASSERT_NE(parts, nullptr);
    ASSERT_EQ(parts->fightingParts.size(), 6u);
    // The twins hide themselves during the first frames, so their state is checked after these
    // have run.
    Frames(3);
    for (std::size_t i = 0; i < parts->fightingParts_Temp.size(); ++i) {
        EXPECT_FALSE(parts->fightingParts_Temp[i]->activeSelf()) << i;
        EXPECT_TRUE(parts->fightingParts[i]->activeInHierarchy()) << i;
        // The two lists run in parallel: twin i replaces part i and carries i as its boneNum. A
        // different order in one list would make the wrong piece fall.
        EXPECT_EQ(parts->fightingParts_Temp[i]->GetComponent<Robot_TemporaryBones>()->boneNum,
                  static_cast<int>(i));
    }

    // The first part breaks: its twin shows where the part was and is pushed forward and down.
    engine::GameObject& twin = *parts->fightingParts_Temp[0];
    const engine::Vec3 start = twin.transform().position();
    EXPECT_LT(glm::distance(start, parts->fightingParts[0]->transform().position()), 6.0f);
    // The part is hidden and its twin shown before the push, so the push acts on an active object.
    parts->fightingParts[0]->SetActive(false);
    twin.SetActive(true);
    auto* bones = twin.GetComponent<Robot_TemporaryBones>();
    bones->EnableObjectForFall();
    Frames(2);
    const engine::Vec3 v = bones->rb->velocity();
    EXPECT_LT(v.y, 0.0f);
    // A positive dot product means that the velocity points at least partly along the twin's
    // forward direction.
    EXPECT_GT(glm::dot(v, twin.transform().forward()), 0.0f);
    Frames(20);
    EXPECT_LT(twin.transform().position().y, start.y);
}

// Copying a robot must redirect the pointers inside its parts to the copy. If one still led to the
// original, a hit on the copy would break a piece of the other robot.
TEST_F(RobotParts, ACopiedRobotBreaksItsOwnParts) {
    engine::GameObject& robot =
        engine::Templates::Instantiate(content::world::RobotTemplateName(EnemyTypes::Big_Horn));
    engine::GameObject& copy = engine::Instantiate(robot);
    const auto* a = robot.GetComponent<EnemyPartsHandler>();
    const auto* b = copy.GetComponent<EnemyPartsHandler>();
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->fightingParts.size(), b->fightingParts.size());
    for (std::size_t i = 0; i < a->fightingParts.size(); ++i) {
        EXPECT_NE(a->fightingParts[i], b->fightingParts[i]);
        EXPECT_TRUE(b->fightingParts[i]->transform().IsChildOf(copy.transform()));
        EXPECT_TRUE(b->fightingParts_Temp[i]->transform().IsChildOf(copy.transform()));
        // The body that gets pushed is held by the twin itself, so this pointer is checked as well
        // as those in the handler's lists.
        EXPECT_TRUE(b->fightingParts_Temp[i]
                        ->GetComponent<Robot_TemporaryBones>()
                        ->rb->transform()
                        .IsChildOf(copy.transform()));
    }
    // Hit zones for the weapon fight, and the states the fight plays.
    int zones = 0;
    for (const EnemyMainParts* z : copy.GetComponentsInChildren<EnemyMainParts>(true))
        zones += z->parts != EnumManager::EnemyParts::None;
    EXPECT_EQ(zones, 3);
    engine::Animator* anim = copy.GetComponent<engine::Animator>();
    ASSERT_NE(anim, nullptr);
    for (const char* s :
         {content::world::kRobotIdle, content::world::kRobotFightIdle, content::world::kRobotFight,
          content::world::kRobotGetHit, content::world::kRobotFallBack, "Punch", "Kick"})
        EXPECT_TRUE(anim->HasState(s)) << s;
    // The handler plays clips by name, so each name in its list must be a state of the copied
    // animator.
    for (const std::string& s : b->animationClips) EXPECT_TRUE(anim->HasState(s)) << s;
}

}  // namespace
