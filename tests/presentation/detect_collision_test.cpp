/*
 * Drops a sliding box onto a floor and measures how much horizontal speed is left, once with the
 * floor tag that should stop it and once with another. The Landed component counts collisions,
 * which tells the fixture when to start measuring.
 */
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "presentation/DetectCollision.h"
#include "support/EngineFixture.h"

using testing_support::EngineTest;

namespace {

class Landed : public engine::Component {
  public:
    void OnCollisionEnter(const engine::Collision&) override { ++count; }
    int count = 0;
};

class DetectCollisionTest : public EngineTest {
  protected:
    // A box sliding along X as it drops onto a floor with the given tag; returns its horizontal
    // speed two frames after it first touched the floor.
    float SpeedAfterLanding(const char* floorTag) {
        auto& floor = engine::GameObject::Create("floor");
        floor.tag = floorTag;
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.size = {100, 1, 100}});

        auto& piece = engine::GameObject::Create("piece");
        piece.transform().SetPosition({0, 1.0f, 0});
        piece.AddComponent<engine::BoxCollider>();
        auto& rb = piece.AddComponent<engine::Rigidbody>();
        rb.SetVelocity({5, 0, 0});
        piece.AddComponent<DetectCollision>();
        auto& landed = piece.AddComponent<Landed>();

        // Stops at the first contact, or gives up after 120 frames.
        for (int i = 0; i < 120 && landed.count == 0; ++i) Frames(1);
        EXPECT_GT(landed.count, 0) << "never landed";
        Frames(2);
        const engine::Vec3 v = rb.velocity();
        // Y is left out, so that only the slide counts.
        const float speed = std::hypot(v.x, v.z);
        engine::Destroy(floor);
        engine::Destroy(piece);
        // Lets the destruction take effect, so that a second call in the same test does not meet
        // the first floor.
        Frames(1);
        return speed;
    }
};

TEST_F(DetectCollisionTest, PlatformStopsTheBodyOtherGroundDoesNot) {
    EXPECT_LT(SpeedAfterLanding("Plateform"), 1e-3f);
    EXPECT_GT(SpeedAfterLanding("Untagged"), 1.0f);
}

}  // namespace
