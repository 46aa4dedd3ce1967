/*
 * Pins down the transform conventions: rotation axes and Euler ranges, conversion between local
 * and world space, re-parenting, aiming and path lookup.
 */
#include "support/EngineFixture.h"

using engine::Vec3;
using testing_support::EngineTest;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

using TransformTest = EngineTest;

TEST_F(TransformTest, EulerOrderAndAxes) {
    auto& go = engine::GameObject::Create();
    auto& t = go.transform();
    t.SetEulerAngles({0, 90, 0});
    ExpectNear(t.forward(), {1, 0, 0});  // +Z turns towards +X
    t.SetEulerAngles({90, 0, 0});
    ExpectNear(t.forward(), {0, -1, 0});  // pitching down
    t.SetEulerAngles({30, 45, 60});
    ExpectNear(t.eulerAngles(), {30, 45, 60}, 1e-2f);
    t.SetEulerAngles({-10, 370, 0});
    // Angles come back wrapped into one turn: -10 + 360 = 350 and 370 - 360 = 10.
    ExpectNear(t.eulerAngles(), {350, 10, 0}, 1e-2f);
}

TEST_F(TransformTest, WorldAndLocalConversion) {
    auto& parent = engine::GameObject::Create("p");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    auto& child = engine::GameObject::Create("c", &parent.transform());
    child.transform().SetLocalPosition({0, 0, 1});
    // Scale, then turn, then move: (0,0,1) becomes (0,0,2), the 90 degree yaw makes it (2,0,0),
    // and adding (10,0,0) gives 12.
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(parent.transform().InverseTransformPoint({12, 0, 0}), {0, 0, 1});
    child.transform().SetPosition({10, 4, 0});
    // The offset (0,4,0) is untouched by a turn about Y and halved by the scale.
    ExpectNear(child.transform().localPosition(), {0, 2, 0});
    // Re-parenting keeps the world placement by default.
    child.transform().SetParent(nullptr);
    ExpectNear(child.transform().position(), {10, 4, 0});
    // With no parent the child has to carry the former parent's scale of 2 itself.
    ExpectNear(child.transform().lossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, LookAtAndFind) {
    auto& a = engine::GameObject::Create("a");
    a.transform().LookAt({0, 0, -5});
    ExpectNear(a.transform().forward(), {0, 0, -1});
    auto& b = engine::GameObject::Create("b", &a.transform());
    engine::GameObject::Create("c", &b.transform());
    // The path starts below the transform it is called on, so "a" is not part of it.
    EXPECT_NE(a.transform().Find("b/c"), nullptr);
    EXPECT_EQ(a.transform().Find("b/x"), nullptr);
    // A cycle is refused.
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
}

}  // namespace
