// The path holder: no path until one is given, a path shared by copies, replaced whole.
#include <gtest/gtest.h>

#include "engine/animation/PathCreator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Templates.h"
#include "support/EngineFixture.h"

namespace {

using testing_support::EngineTest;

class PathCreatorTest : public EngineTest {};

TEST_F(PathCreatorTest, HoldsAPathThatCopiesShareAndSetPathReplaces) {
    engine::GameObject& go = engine::GameObject::Create("Path");
    engine::PathCreator& holder = go.AddComponent<engine::PathCreator>();
    EXPECT_FALSE(holder.hasPath());
    EXPECT_THROW(holder.path(), std::logic_error);

    holder.SetPath(engine::BezierPath({{0, 0, 0}, {0, 0, 100}}));
    ASSERT_TRUE(holder.hasPath());
    EXPECT_FLOAT_EQ(holder.path().length(), 100.0f);

    engine::GameObject& copy = engine::Instantiate(go);
    engine::PathCreator* copied = copy.GetComponent<engine::PathCreator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->sharedPath(), holder.sharedPath());

    // A new path on the copy leaves the original's path as it was.
    const auto before = holder.sharedPath();
    copied->SetPath(engine::BezierPath({{0, 0, 0}, {30, 0, 40}}));
    EXPECT_EQ(holder.sharedPath(), before);
    EXPECT_FLOAT_EQ(copied->path().length(), 50.0f);
}

}  // namespace
