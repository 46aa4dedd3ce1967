#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace {

using namespace engine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_support::EngineTest;

constexpr float kStep = 0.02f;  // one physics step per frame

// Counts the physics callbacks its object receives, with the other side's name.
class Probe : public Component {
  public:
    void OnTriggerEnter(Collider& other) override {
        enters.push_back(other.gameObject().name);
        otherZAtEnter = other.transform().position().z;
    }
    void OnTriggerExit(Collider& other) override {
        exits.push_back(other.gameObject().name);
        otherZAtExit = other.transform().position().z;
    }
    void OnCollisionEnter(const Collision& c) override {
        hits.push_back(c.gameObject->name);
        last = c;
        lastHadBody = c.rigidbody != nullptr;
    }
    std::vector<std::string> enters, exits, hits;
    float otherZAtEnter = 0, otherZAtExit = 0;
    Collision last;
    bool lastHadBody = false;
};

GameObject& Box(const char* name, const Vec3& pos, const Vec3& size = Vec3(1.0f),
                bool trigger = false) {
    GameObject& go = GameObject::Create(name);
    go.transform().SetPosition(pos);
    go.AddComponent<BoxCollider>(BoxColliderDef{.size = size, .isTrigger = trigger});
    return go;
}

class PhysicsTest : public EngineTest {
  protected:
    void Step(int n = 1) { Frames(n, kStep); }
    PhysicsWorld& physics() { return PhysicsWorld::Get(); }
};

// =================================================================================================
// Triggers
// =================================================================================================

struct PassCase {
    const char* name;
    bool kinematicBody;   // the mover carries a kinematic Rigidbody
    bool triggerOnMover;  // the mover is the trigger and the gate is solid
};

class TriggerPass : public PhysicsTest, public ::testing::WithParamInterface<PassCase> {};

TEST_P(TriggerPass, TransformMovedBoxEntersOnceAndExitsOnce) {
    const PassCase& pc = GetParam();
    GameObject& gate = Box("gate", Vec3(0.0f), Vec3(1.0f), !pc.triggerOnMover);
    GameObject& mover = Box("mover", Vec3(0, 0, -3.1f), Vec3(1.0f), pc.triggerOnMover);
    if (pc.kinematicBody) mover.AddComponent<Rigidbody>(RigidbodyDef{.isKinematic = true});
    auto& gateProbe = gate.AddComponent<Probe>();
    auto& moverProbe = mover.AddComponent<Probe>();

    // The halves touch at |z| = 1; steps of 0.25 never land on that.
    std::vector<std::size_t> entersSeen;
    for (int i = 0; i <= 25; ++i) {
        mover.transform().SetPosition(Vec3(0, 0, -3.1f + 0.25f * static_cast<float>(i)));
        Step();
        entersSeen.push_back(gateProbe.enters.size());
    }
    EXPECT_THAT(gateProbe.enters, ElementsAre("mover"));
    EXPECT_THAT(moverProbe.enters, ElementsAre("gate"));
    EXPECT_THAT(gateProbe.exits, ElementsAre("mover"));
    EXPECT_THAT(moverProbe.exits, ElementsAre("gate"));
    // Entered on the first overlapping placement, left on the first clear one.
    EXPECT_NEAR(gateProbe.otherZAtEnter, -0.85f, 1e-4f);
    EXPECT_NEAR(gateProbe.otherZAtExit, 1.15f, 1e-4f);
    EXPECT_THAT(gateProbe.hits, IsEmpty());
    EXPECT_THAT(moverProbe.hits, IsEmpty());
    // Transform-moved objects stay where the game put them.
    EXPECT_FLOAT_EQ(mover.transform().position().z, -3.1f + 0.25f * 25.0f);
    EXPECT_FLOAT_EQ(gate.transform().position().z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerPass,
                         ::testing::Values(PassCase{"PlainCollider", false, false},
                                           PassCase{"KinematicBody", true, false},
                                           PassCase{"TriggerOnMover", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

// A runner touching two gates of a row at once: leaving one reports its exit while the other
// pair goes on, whichever of the three was made first.
TEST_F(PhysicsTest, APairEndsWithItsExitWhileAnotherPairOfTheSameColliderGoesOn) {
    for (const bool runnerFirst : {true, false}) {
        SCOPED_TRACE(runnerFirst);
        GameObject* runner = runnerFirst ? &Box("runner", Vec3(0, 0, -5)) : nullptr;
        GameObject& left = Box("left", Vec3(-1.25f, 0, 0), Vec3(2, 2, 1), true);
        GameObject& right = Box("right", Vec3(1.25f, 0, 0), Vec3(2, 2, 1), true);
        if (!runner) runner = &Box("runner", Vec3(0, 0, -5));
        auto& probe = runner->AddComponent<Probe>();
        auto& leftProbe = left.AddComponent<Probe>();
        runner->transform().SetPosition(Vec3(0, 0, 0));  // across the seam, in both gates
        Step(2);
        EXPECT_THAT(probe.enters, ::testing::UnorderedElementsAre("left", "right"));
        runner->transform().SetPosition(Vec3(1.5f, 0, 0));  // into the right lane only
        Step(2);
        EXPECT_THAT(probe.exits, ElementsAre("left"));
        EXPECT_THAT(leftProbe.exits, ElementsAre("runner"));
        runner->transform().SetPosition(Vec3(1.5f, 0, 5));
        Step(2);
        EXPECT_THAT(probe.exits, ElementsAre("left", "right"));
        EXPECT_EQ(probe.enters.size(), 2u);
        Destroy(*runner);
        Destroy(left);
        Destroy(right);
        Step();
    }
}

// Pairs of two resting colliders (a gate on its pad, a body asleep on the ground) keep their
// state while other pairs come and go; moving one side away ends them, moving it back enters anew.
TEST_F(PhysicsTest, RestingPairsHoldWhileOthersComeAndGo) {
    GameObject& ground = Box("ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    GameObject& pad = Box("pad", Vec3(0, 0.5f, 0), Vec3(2, 1, 2), true);
    GameObject& gate = Box("gate", Vec3(0, 1.0f, 0), Vec3(2, 2, 0.5f), true);
    GameObject& crate = Box("crate", Vec3(5, 0.5f, 0));
    crate.AddComponent<Rigidbody>();
    GameObject& runner = Box("runner", Vec3(0, 1, -6));
    auto& gateProbe = gate.AddComponent<Probe>();
    auto& crateProbe = crate.AddComponent<Probe>();
    Step(150);  // long enough for the crate to fall asleep
    EXPECT_THAT(gateProbe.enters, ::testing::UnorderedElementsAre("pad", "ground"));
    EXPECT_THAT(crateProbe.hits, ElementsAre("ground"));

    for (int i = 0; i < 40; ++i) {  // the runner passes through the gate and on
        runner.transform().SetPosition(Vec3(0, 1, -6 + 0.3f * static_cast<float>(i)));
        Step();
    }
    EXPECT_THAT(gateProbe.enters, ::testing::UnorderedElementsAre("pad", "ground", "runner"));
    EXPECT_THAT(gateProbe.exits, ElementsAre("runner"));
    EXPECT_THAT(crateProbe.hits, ElementsAre("ground"));
    EXPECT_EQ(physics().touchingPairCount(), 4u);  // pad-gate, pad-ground, gate-ground, crate

    pad.transform().SetPosition(Vec3(0, 0.5f, 8));
    Step(3);
    EXPECT_THAT(gateProbe.exits, ElementsAre("runner", "pad"));
    pad.transform().SetPosition(Vec3(0, 0.5f, 0));
    Step(3);
    EXPECT_EQ(std::count(gateProbe.enters.begin(), gateProbe.enters.end(), "pad"), 2);

    // A trigger put onto the sleeping crate is heard by it.
    runner.transform().SetPosition(Vec3(5, 0.5f, 0));
    runner.GetComponent<BoxCollider>()->SetTrigger(true);
    Step(2);
    EXPECT_THAT(crateProbe.enters, ElementsAre("runner"));
    EXPECT_FLOAT_EQ(ground.transform().position().y, -0.5f);
}

// Resizing or re-centring a resting trigger, or scaling its transform, counts like motion.
struct ResizeCase {
    const char* name;
    void (*grow)(GameObject&);
    void (*shrink)(GameObject&);
};

class TriggerResize : public PhysicsTest, public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(TriggerResize, ChangedShapeEntersAndLeaves) {
    GameObject& gate = Box("gate", Vec3(0.0f), Vec3(1.0f), true);
    GameObject& block = Box("block", Vec3(0, 0, 3));
    auto& probe = block.AddComponent<Probe>();
    Step(3);
    EXPECT_THAT(probe.enters, IsEmpty());

    GetParam().grow(gate);
    Step(3);
    EXPECT_THAT(probe.enters, ElementsAre("gate"));
    EXPECT_THAT(probe.exits, IsEmpty());

    GetParam().shrink(gate);
    Step(3);
    EXPECT_THAT(probe.enters, ElementsAre("gate"));
    EXPECT_THAT(probe.exits, ElementsAre("gate"));
}

INSTANTIATE_TEST_SUITE_P(
    Physics, TriggerResize,
    ::testing::Values(
        ResizeCase{"Size",
                   [](GameObject& g) { g.GetComponent<BoxCollider>()->SetSize(Vec3(1, 1, 6)); },
                   [](GameObject& g) { g.GetComponent<BoxCollider>()->SetSize(Vec3(1)); }},
        ResizeCase{
            "Center",
            [](GameObject& g) { g.GetComponent<BoxCollider>()->SetCenter(Vec3(0, 0, 2.5f)); },
            [](GameObject& g) { g.GetComponent<BoxCollider>()->SetCenter(Vec3(0)); }},
        ResizeCase{"TransformScale",
                   [](GameObject& g) { g.transform().SetLocalScale(Vec3(1, 1, 6)); },
                   [](GameObject& g) { g.transform().SetLocalScale(Vec3(1)); }}),
    [](const auto& p) { return std::string(p.param.name); });

// =================================================================================================
// Switching off, destroying
// =================================================================================================

TEST_F(PhysicsTest, DisabledColliderGetsNoEventsAndNoHits) {
    GameObject& gate = Box("gate", Vec3(0.0f), Vec3(1.0f), true);
    auto& gateCollider = *gate.GetComponent<BoxCollider>();
    gateCollider.SetEnabled(false);
    GameObject& mover = Box("mover", Vec3(0, 0, -3));
    auto& moverProbe = mover.AddComponent<Probe>();
    auto& gateProbe = gate.AddComponent<Probe>();
    auto& gateSibling = gate.AddComponent<Probe>();
    RaycastHit hit;

    mover.transform().SetPosition(Vec3(0, 0, 0.2f));
    Step(2);
    EXPECT_THAT(moverProbe.enters, IsEmpty());
    EXPECT_THAT(gateProbe.enters, IsEmpty());
    EXPECT_FALSE(physics().Raycast(Vec3(0, 5, -0.4f), Vec3(0, -1, 0), 10.0f, hit));

    // Switched on while overlapping: an entry at the next step, and it is hit again.
    gateCollider.SetEnabled(true);
    EXPECT_TRUE(physics().Raycast(Vec3(0, 5, -0.4f), Vec3(0, -1, 0), 10.0f, hit));
    EXPECT_EQ(hit.collider, &gateCollider);
    Step();
    EXPECT_THAT(moverProbe.enters, ElementsAre("gate"));
    EXPECT_THAT(gateProbe.enters, ElementsAre("mover"));

    // Switched off while overlapping: out of the world at once, no exit report.
    const std::size_t before = physics().objectCount();
    gateCollider.SetEnabled(false);
    EXPECT_EQ(physics().objectCount(), before - 1);
    EXPECT_FALSE(physics().Raycast(Vec3(0, 5, -0.4f), Vec3(0, -1, 0), 10.0f, hit));
    Step(2);
    EXPECT_THAT(moverProbe.exits, IsEmpty());

    // Back on: a fresh entry. A disabled receiver hears nothing; its sibling does.
    gateProbe.SetEnabled(false);
    gateCollider.SetEnabled(true);
    Step();
    EXPECT_THAT(moverProbe.enters, ElementsAre("gate", "gate"));
    EXPECT_THAT(gateProbe.enters, ElementsAre("mover"));
    EXPECT_THAT(gateSibling.enters, ElementsAre("mover", "mover"));
    // Off and on again between two steps is a new entry as well.
    gateCollider.SetEnabled(false);
    gateCollider.SetEnabled(true);
    Step();
    EXPECT_THAT(gateSibling.enters, ElementsAre("mover", "mover", "mover"));
    EXPECT_THAT(gateSibling.exits, IsEmpty());

    // An inactive object is out at once too.
    mover.SetActive(false);
    EXPECT_EQ(physics().objectCount(), before - 1);
    Step();
    EXPECT_THAT(moverProbe.exits, IsEmpty());
}

// Each pickup removes itself when touched; the runner hears about every one of them once.
class SelfDestroyingPickup : public Component {
  public:
    void OnTriggerEnter(Collider&) override { Destroy(gameObject()); }
};

TEST_F(PhysicsTest, DestroyingObjectsInsideTriggerEnterIsSafe) {
    GameObject& runner = Box("runner", Vec3(0, 0, -5));
    auto& probe = runner.AddComponent<Probe>();
    for (int i = 0; i < 3; ++i) {
        GameObject& p = Box("pickup", Vec3(0.3f * static_cast<float>(i), 0, 0), Vec3(1), true);
        p.AddComponent<SelfDestroyingPickup>();
    }
    const std::size_t objects = world().ObjectCount();
    runner.transform().SetPosition(Vec3(0.3f, 0, 0));
    Step();
    EXPECT_THAT(probe.enters, ElementsAre("pickup", "pickup", "pickup"));
    EXPECT_EQ(world().ObjectCount(), objects - 3);
    EXPECT_EQ(physics().objectCount(), 1u);
    Step(3);
    EXPECT_EQ(probe.enters.size(), 3u);
    EXPECT_THAT(probe.exits, IsEmpty());
}

// Whichever side hears first destroys the other object. Run outside a frame, the destruction
// happens inside the callback: later receivers on the same object must not hear about a collider
// that is gone, and the other side hears nothing.
class Wrecker : public Component {
  public:
    explicit Wrecker(int* calls) : calls_(calls) {}
    void OnTriggerEnter(Collider& other) override {
        ++*calls_;
        Destroy(other.gameObject());
    }

  private:
    int* calls_;
};

TEST_F(PhysicsTest, HandlerThatDestroysTheOtherSideStopsFurtherDelivery) {
    int calls = 0;
    GameObject& a = Box("a", Vec3(0.0f), Vec3(1.0f), true);
    GameObject& b = Box("b", Vec3(0, 0, 0.5f));
    a.AddComponent<Wrecker>(&calls);
    b.AddComponent<Wrecker>(&calls);
    Ref<Probe> probeA = &a.AddComponent<Probe>();
    Ref<Probe> probeB = &b.AddComponent<Probe>();
    physics().FixedStep(kStep);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(world().ObjectCount(), 1u);
    EXPECT_EQ(physics().objectCount(), 1u);
    Probe* survivor = probeA ? probeA.get() : probeB.get();
    ASSERT_NE(survivor, nullptr);
    EXPECT_THAT(survivor->enters, IsEmpty());
    physics().FixedStep(kStep);
    Step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_THAT(survivor->exits, IsEmpty());
}

// =================================================================================================
// Ray casts
// =================================================================================================

TEST_F(PhysicsTest, RaycastHonoursLayerMaskAndReportsThePoint) {
    GameObject& near = Box("near", Vec3(0, 0, 5));
    near.layer = 3;
    GameObject& mid = Box("mid", Vec3(0, 0, 10), Vec3(2.0f));
    mid.layer = 5;
    GameObject& sensor = Box("sensor", Vec3(0, 0, 7), Vec3(1.0f), true);
    sensor.layer = 5;
    RaycastHit hit;

    ASSERT_TRUE(physics().Raycast(Vec3(0.1f, 0.2f, 0), Vec3(0, 0, 3), 100.0f, hit));
    EXPECT_EQ(hit.collider, near.GetComponent<BoxCollider>());
    EXPECT_EQ(hit.transform, &near.transform());
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.x, 0.1f, 1e-3f);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    struct MaskCase {
        unsigned mask;
        bool triggers;
        const char* expected;  // null: no hit
        float z;
    };
    for (const MaskCase& mc : {MaskCase{LayerMask::Bit(5), true, "sensor", 6.5f},
                               MaskCase{LayerMask::Bit(5), false, "mid", 9.0f},
                               MaskCase{LayerMask::GetMask({"Default", "Water"}), true, nullptr, 0},
                               MaskCase{LayerMask::GetMask({3, 5}), true, "near", 4.5f}}) {
        const bool got =
            Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 100.0f, hit, mc.mask, mc.triggers);
        ASSERT_EQ(got, mc.expected != nullptr) << mc.mask;
        if (!got) continue;
        EXPECT_EQ(hit.transform->gameObject().name, mc.expected);
        EXPECT_NEAR(hit.point.z, mc.z, 1e-3f);
    }
    // Too short, pointing away, or no direction at all.
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, 1), 4.0f, hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0, 0, -1), 100.0f, hit));
    EXPECT_FALSE(Physics::Raycast(Vec3(0), Vec3(0), 100.0f, hit));
    EXPECT_EQ(hit.collider, nullptr);

    // Moved since the last step: found where it is now; the Ray form agrees.
    near.transform().SetPosition(Vec3(0, 0, 2));
    ASSERT_TRUE(Physics::Raycast(Ray(Vec3(0), Vec3(0, 0, 7)), 100.0f, hit));
    EXPECT_NEAR(hit.point.z, 1.5f, 1e-3f);
    // Starting inside a collider, the ray passes out of it to the next one.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 2), Vec3(0, 0, 1), 100.0f, hit));
    EXPECT_EQ(hit.transform, &sensor.transform());
}

// Turned and thin boxes are met on the face the ray enters, with that face's normal.
TEST_F(PhysicsTest, RaycastMeetsTurnedAndThinBoxesOnTheirFaces) {
    GameObject& turned = Box("turned", Vec3(0, 0, 10), Vec3(2.0f));
    turned.transform().SetRotation(EulerToQuat(Vec3(0, 30, 0)));
    Box("thin", Vec3(6, 0, 0), Vec3(0.004f, 3, 3));
    const float c = std::cos(glm::radians(30.0f));
    struct RayCase {
        Vec3 from, dir;
        const char* expected;
        Vec3 point;
        float normalX, normalZ;  // X as a magnitude: the turn's sense is the engine's
    };
    for (const RayCase& rc :
         {RayCase{Vec3(0), Vec3(0, 0, 1), "turned", Vec3(0, 0, 10 - 1 / c), 0.5f, -c},
          RayCase{Vec3(0, 0.5f, 20), Vec3(0, 0, -1), "turned", Vec3(0, 0.5f, 10 + 1 / c), 0.5f, c},
          RayCase{Vec3(0, 1, 0), Vec3(1, 0, 0), "thin", Vec3(5.998f, 1, 0), 1.0f, 0.0f},
          RayCase{Vec3(10, 0, 1), Vec3(-1, 0, 0), "thin", Vec3(6.002f, 0, 1), 1.0f, 0.0f}}) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(rc.from, rc.dir, 100.0f, hit)) << rc.expected;
        EXPECT_EQ(hit.transform->gameObject().name, rc.expected);
        EXPECT_NEAR(glm::length(hit.point - rc.point), 0.0f, 1e-3f) << rc.expected;
        EXPECT_NEAR(std::fabs(hit.normal.x), rc.normalX, 1e-3f) << rc.expected;
        EXPECT_NEAR(hit.normal.z, rc.normalZ, 1e-3f) << rc.expected;
        EXPECT_NEAR(hit.distance, glm::length(hit.point - rc.from), 1e-3f);
    }
    // Along the thin box's face without entering it.
    RaycastHit miss;
    EXPECT_FALSE(Physics::Raycast(Vec3(6.01f, 1, -5), Vec3(0, 0, 1), 100.0f, miss));
}

// A ray along the top face of a wall that never moved meets it, at every step: the runner's
// boundary rays graze the walls' tops in mid-jump.
TEST_F(PhysicsTest, RaycastAlongTheTopOfAWallThatNeverMovedMeetsIt) {
    Box("wall", Vec3(0, 4, 5), Vec3(2, 8, 2));
    for (int step = 0; step < 4; ++step) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(Vec3(0, 8, 0), Vec3(0, 0, 1), 100.0f, hit)) << step;
        EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
        Step();
    }
}

TEST_F(PhysicsTest, RaycastFindsThePartOfABodyAndRespectsScale) {
    GameObject& go = GameObject::Create("body");
    go.transform().SetLocalScale(Vec3(1, 2, 1));
    auto& left = go.AddComponent<BoxCollider>(BoxColliderDef{.center = Vec3(-2, 0, 0)});
    auto& right = go.AddComponent<BoxCollider>(BoxColliderDef{.center = Vec3(2, 0, 0)});
    auto& rb = go.AddComponent<Rigidbody>(RigidbodyDef{.isKinematic = true});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(2, 5, 0), Vec3(0, -1, 0), 10.0f, hit));
    EXPECT_EQ(hit.collider, &right);
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);  // half height 0.5 scaled by 2
    ASSERT_TRUE(Physics::Raycast(Vec3(-2, 5, 0), Vec3(0, -1, 0), 10.0f, hit));
    EXPECT_EQ(hit.collider, &left);
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, hit));
}

// =================================================================================================
// Collision matrix
// =================================================================================================

class LayerMatrixTest : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        LayerMask::SetLayerName(8, "Runner");
        LayerMask::SetLayerName(9, "FallingPart");
    }
    void TearDown() override {
        LayerMask::SetLayerName(8, "");
        LayerMask::SetLayerName(9, "");
    }
};

// A loose body part dropped over the runner: it lands on the runner, or with the two layers
// kept apart falls through it onto the floor (which it still hits).
TEST_F(LayerMatrixTest, IgnoredLayersNeitherCollideNorTrigger) {
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore);
        physics().IgnoreLayerCollision("Runner", "FallingPart", ignore);
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(9, 8), ignore);  // both ways
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
        GameObject& floor = Box("floor", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        GameObject& runner = Box("runner", Vec3(0, 2, 0), Vec3(2, 2, 2));
        runner.layer = 8;
        GameObject& sensor = Box("sensor", Vec3(0, 5, 0), Vec3(2, 1, 2), true);
        sensor.layer = 8;
        auto& sensorProbe = sensor.AddComponent<Probe>();
        GameObject& part = Box("part", Vec3(0, 7, 0), Vec3(0.5f));
        part.layer = 9;
        part.AddComponent<Rigidbody>();
        auto& partProbe = part.AddComponent<Probe>();
        Step(150);
        if (ignore) {
            EXPECT_THAT(partProbe.hits, ElementsAre("floor"));
            EXPECT_THAT(sensorProbe.enters, IsEmpty());
            EXPECT_NEAR(part.transform().position().y, 0.25f, 0.05f);
        } else {
            EXPECT_THAT(partProbe.hits, ElementsAre("runner"));
            EXPECT_THAT(sensorProbe.enters, ElementsAre("part"));
            EXPECT_NEAR(part.transform().position().y, 3.25f, 0.05f);
        }
        for (GameObject* g : {&floor, &runner, &sensor, &part}) Destroy(*g);
        Step();
    }
}

// Parting a touching pair by the matrix or by a change of layer ends it with an exit; joining
// the layers again makes it enter anew. Other pairs of the same colliders carry on.
TEST_F(LayerMatrixTest, ChangesCountFromTheNextStepAndPartTouchingPairs) {
    GameObject& gate = Box("gate", Vec3(0), Vec3(4), true);
    gate.layer = 9;
    Box("wall", Vec3(0), Vec3(4), true);  // layer 0 throughout
    GameObject& runner = Box("runner", Vec3(0));
    runner.layer = 8;
    auto& probe = runner.AddComponent<Probe>();
    Step(2);
    EXPECT_THAT(probe.enters, ::testing::UnorderedElementsAre("gate", "wall"));
    probe.enters.clear();

    Physics::IgnoreLayerCollision(8, 9);
    Step(2);
    EXPECT_THAT(probe.exits, ElementsAre("gate"));
    Physics::IgnoreLayerCollision(8, 9, false);
    Step(2);
    EXPECT_THAT(probe.enters, ElementsAre("gate"));

    physics().IgnoreLayerCollision(8, 9);
    runner.layer = 0;  // its new layer meets the gate still
    Step(2);
    EXPECT_THAT(probe.exits, ElementsAre("gate"));
    EXPECT_THAT(probe.enters, ElementsAre("gate"));
    runner.layer = 8;
    Step(2);
    EXPECT_THAT(probe.exits, ElementsAre("gate", "gate"));
    EXPECT_THAT(probe.enters, ElementsAre("gate"));

    // Ray casts keep to their own masks.
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, hit, LayerMask::Bit(9)));
    EXPECT_EQ(hit.transform, &gate.transform());

    Log::Clear();
    Physics::IgnoreLayerCollision(8, 40);
    Physics::IgnoreLayerCollision("Runner", "NoSuchLayer");
    EXPECT_TRUE(Log::Contains("must be in 0..31", LogLevel::Error));
    EXPECT_TRUE(Log::Contains("no layer is named \"NoSuchLayer\"", LogLevel::Error));
}

// Colliders that have rested for many steps are skipped by the step until something changes;
// a new matrix, a new layer and a move are still seen at the next step.
TEST_F(LayerMatrixTest, LongRestingCollidersStillSeeMatrixLayerAndMoves) {
    GameObject& gate = Box("gate", Vec3(0), Vec3(4), true);
    gate.layer = 9;
    GameObject& runner = Box("runner", Vec3(0));
    runner.layer = 8;
    auto& probe = runner.AddComponent<Probe>();
    physics().IgnoreLayerCollision(0, 9);
    Step(20);
    EXPECT_THAT(probe.enters, ElementsAre("gate"));

    physics().IgnoreLayerCollision(8, 9);
    Step(20);
    EXPECT_THAT(probe.exits, ElementsAre("gate"));
    physics().IgnoreLayerCollision(8, 9, false);
    Step(20);
    EXPECT_THAT(probe.enters, ElementsAre("gate", "gate"));

    runner.layer = 0;
    Step(20);
    EXPECT_THAT(probe.exits, ElementsAre("gate", "gate"));
    runner.layer = 8;
    Step(20);
    EXPECT_THAT(probe.enters, ElementsAre("gate", "gate", "gate"));

    gate.transform().SetPosition(Vec3(0, 0, 10));
    Step();
    EXPECT_THAT(probe.exits, ElementsAre("gate", "gate", "gate"));
}

// =================================================================================================
// Bodies
// =================================================================================================

TEST_F(PhysicsTest, GravityMakesABodyFallAndTeleportsCount) {
    GameObject& ball = GameObject::Create("ball");
    ball.transform().SetPosition(Vec3(0, 10, 0));
    ball.AddComponent<SphereCollider>();
    auto& rb = ball.AddComponent<Rigidbody>();
    Step(50);
    // Bullet integrates velocity first: y = y0 - g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(ball.transform().position().y, 10.0f - 9.81f * kStep * kStep * 50 * 51 / 2, 1e-3f);
    EXPECT_NEAR(rb.velocity().y, -9.81f, 1e-3f);

    ball.transform().SetPosition(Vec3(3, 20, 0));
    Step();
    EXPECT_NEAR(ball.transform().position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(ball.transform().position().y, 20.0f - (9.81f + 9.81f * kStep) * kStep, 1e-3f);

    physics().SetGravity(Vec3(0));
    rb.SetVelocity(Vec3(0));
    Step(5);
    EXPECT_NEAR(ball.transform().position().y, 20.0f - (9.81f + 9.81f * kStep) * kStep, 1e-3f);
    rb.SetUseGravity(false);
    physics().SetGravity(Vec3(0, -9.81f, 0));
    Step(5);
    EXPECT_FLOAT_EQ(rb.velocity().y, 0.0f);
}

struct LandCase {
    const char* name;
    void (*addShape)(GameObject&);
};

class Landing : public PhysicsTest, public ::testing::WithParamInterface<LandCase> {};

TEST_P(Landing, BodyLandsOnStaticBoxAndBothHearOnce) {
    GameObject& ground = Box("ground", Vec3(0), Vec3(10, 1, 10));
    auto& groundProbe = ground.AddComponent<Probe>();
    GameObject& body = GameObject::Create("body");
    body.transform().SetPosition(Vec3(0, 3, 0));
    GetParam().addShape(body);
    auto& rb = body.AddComponent<Rigidbody>();
    auto& bodyProbe = body.AddComponent<Probe>();
    Step(100);

    EXPECT_THAT(groundProbe.hits, ElementsAre("body"));
    EXPECT_THAT(bodyProbe.hits, ElementsAre("ground"));
    EXPECT_THAT(bodyProbe.enters, IsEmpty());
    // Resting on the top face (y 0.5) with its lowest point; every shape here reaches 0.5 down.
    EXPECT_NEAR(body.transform().position().y, 1.0f, 0.03f);
    EXPECT_NEAR(rb.velocity().y, 0.0f, 0.05f);

    // The body sees the ground below it and itself falling into it; the ground the opposite.
    ASSERT_GT(bodyProbe.last.contactCount(), 0);
    EXPECT_GT(bodyProbe.last.GetContact(0).normal.y, 0.99f);
    EXPECT_NEAR(bodyProbe.last.GetContact(0).point.y, 0.5f, 0.05f);
    EXPECT_LT(groundProbe.last.GetContact(0).normal.y, -0.99f);
    EXPECT_GT(bodyProbe.last.relativeVelocity.y, 5.0f);
    EXPECT_LT(groundProbe.last.relativeVelocity.y, -5.0f);
    EXPECT_FALSE(bodyProbe.lastHadBody);
    EXPECT_TRUE(groundProbe.lastHadBody);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, Landing,
    ::testing::Values(LandCase{"Sphere", [](GameObject& g) { g.AddComponent<SphereCollider>(); }},
                      LandCase{"Box", [](GameObject& g) { g.AddComponent<BoxCollider>(); }},
                      LandCase{"CapsuleAlongX",
                               [](GameObject& g) {
                                   g.AddComponent<CapsuleCollider>(
                                       CapsuleColliderDef{.direction = 0});
                               }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, ExplosionPushesAwayWithLinearFalloff) {
    physics().SetGravity(Vec3(0));
    auto body = [](const char* name, const Vec3& pos) -> Rigidbody& {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition(pos);
        go.AddComponent<SphereCollider>(SphereColliderDef{.radius = 0.25f});
        return go.AddComponent<Rigidbody>(RigidbodyDef{.mass = 2.0f});
    };
    Rigidbody& near = body("near", Vec3(2, 0, 0));
    Rigidbody& far = body("far", Vec3(-3, 0, -3) * (6.0f / std::sqrt(18.0f)));
    Rigidbody& outside = body("outside", Vec3(0, 0, 12));
    Rigidbody& lifted = body("lifted", Vec3(0, 0, 4));
    const Vec3 centre(0);
    for (Rigidbody* rb : {&near, &far, &outside}) {
        rb->AddExplosionForce(20.0f, centre, 10.0f, 0.0f, ForceMode::Impulse);
    }
    lifted.AddExplosionForce(20.0f, centre, 10.0f, 3.0f, ForceMode::Impulse);

    // Impulse 20 on mass 2 is 10 m/s at the centre, falling to 0 at the radius.
    EXPECT_NEAR(glm::length(near.velocity()), 10.0f * (1.0f - 0.2f), 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(near.velocity()), Vec3(1, 0, 0)), 0.9999f);
    EXPECT_NEAR(glm::length(far.velocity()), 10.0f * (1.0f - 0.6f), 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(far.velocity()), glm::normalize(Vec3(-1, 0, -1))), 0.9999f);
    EXPECT_EQ(outside.velocity(), Vec3(0));
    // Seen from 3 below the explosion: 4 forward and 3 up.
    EXPECT_NEAR(glm::length(lifted.velocity()), 10.0f * (1.0f - 0.4f), 1e-3f);
    EXPECT_GT(glm::dot(glm::normalize(lifted.velocity()), Vec3(0, 0.6f, 0.8f)), 0.9999f);

    Step(10);
    EXPECT_GT(near.transform().position().x, 2.5f);
    EXPECT_NEAR(outside.transform().position().z, 12.0f, 1e-6f);
    EXPECT_GT(lifted.transform().position().y, 0.5f);
}

TEST_F(PhysicsTest, ForceModesAndDrag) {
    physics().SetGravity(Vec3(0));
    struct ModeCase {
        ForceMode mode;
        float expected;  // velocity after one step from a push of 10 on mass 2
    };
    for (const ModeCase& mc :
         {ModeCase{ForceMode::Force, 10.0f / 2.0f * kStep},
          ModeCase{ForceMode::Acceleration, 10.0f * kStep},
          ModeCase{ForceMode::Impulse, 10.0f / 2.0f}, ModeCase{ForceMode::VelocityChange, 10.0f}}) {
        GameObject& go = GameObject::Create("b");
        go.AddComponent<SphereCollider>();
        auto& rb = go.AddComponent<Rigidbody>(RigidbodyDef{.mass = 2.0f});
        rb.AddForce(Vec3(10, 0, 0), mc.mode);
        Step();
        EXPECT_NEAR(rb.velocity().x, mc.expected, 1e-4f) << static_cast<int>(mc.mode);
        Step();  // forces last one step only
        EXPECT_NEAR(rb.velocity().x, mc.expected, 1e-4f) << static_cast<int>(mc.mode);
        Destroy(go);
    }

    GameObject& go = GameObject::Create("dragged");
    go.AddComponent<SphereCollider>();
    auto& rb = go.AddComponent<Rigidbody>(RigidbodyDef{.drag = 1.0f});
    rb.SetVelocity(Vec3(0, 0, 10));
    Step(50);
    EXPECT_NEAR(rb.velocity().z, 10.0f * std::pow(1.0f - kStep, 50.0f), 1e-3f);

    rb.SetMass(-1.0f);
    EXPECT_TRUE(Log::Contains("mass", LogLevel::Error));
    EXPECT_FLOAT_EQ(rb.mass(), 1.0f);
}

struct FreezeCase {
    const char* name;
    bool freeze;
};

class TiltedLanding : public PhysicsTest, public ::testing::WithParamInterface<FreezeCase> {};

TEST_P(TiltedLanding, FreezeRotationKeepsTheTilt) {
    Box("ground", Vec3(0), Vec3(10, 1, 10));
    GameObject& cube = Box("cube", Vec3(0, 2, 0));
    const Quat tilt = EulerToQuat(Vec3(0, 0, 30));
    cube.transform().SetRotation(tilt);
    cube.AddComponent<Rigidbody>().SetFreezeRotation(GetParam().freeze);
    Step(100);
    const float turned = glm::degrees(glm::angle(glm::inverse(tilt) * cube.transform().rotation()));
    if (GetParam().freeze) {
        EXPECT_LT(turned, 0.01f);
    } else {
        EXPECT_GT(turned, 10.0f);  // it tips onto a face
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, TiltedLanding,
                         ::testing::Values(FreezeCase{"Free", false}, FreezeCase{"Frozen", true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushes) {
    physics().SetGravity(Vec3(0));
    GameObject& pusher = Box("pusher", Vec3(-3, 0, 0));
    pusher.AddComponent<Rigidbody>(RigidbodyDef{.isKinematic = true});
    GameObject& crate = Box("crate", Vec3(0));
    auto& crateBody = crate.AddComponent<Rigidbody>();
    auto& probe = crate.AddComponent<Probe>();
    for (int i = 1; i <= 30; ++i) {
        pusher.transform().SetPosition(Vec3(-3.0f + 0.1f * static_cast<float>(i), 0, 0));
        Step();
    }
    EXPECT_NEAR(pusher.transform().position().x, 0.0f, 1e-5f);
    ASSERT_FALSE(probe.hits.empty());
    EXPECT_EQ(probe.hits.front(), "pusher");
    EXPECT_GT(crateBody.velocity().x, 1.0f);
    EXPECT_GT(crate.transform().position().x, 0.0f);
}

TEST_F(PhysicsTest, BodiesComeAndGoWithTheirComponents) {
    Box("ground", Vec3(0), Vec3(10, 1, 10));
    GameObject& crate = Box("crate", Vec3(0, 3, 0));
    Step(10);
    EXPECT_FLOAT_EQ(crate.transform().position().y, 3.0f);  // no body: it stays

    auto& rb = crate.AddComponent<Rigidbody>();
    EXPECT_EQ(physics().objectCount(), 2u);  // the collider became part of the body
    Step(10);
    const float fallen = crate.transform().position().y;
    EXPECT_LT(fallen, 2.9f);

    // A copy falls on its own; the original's body removed, it stays where it was.
    GameObject& copy = world().Clone(crate);
    copy.transform().SetPosition(Vec3(3, 3, 0));
    EXPECT_EQ(physics().objectCount(), 3u);
    Destroy(rb);
    Step(10);
    EXPECT_FLOAT_EQ(crate.transform().position().y, fallen);
    EXPECT_LT(copy.transform().position().y, 2.9f);
    EXPECT_EQ(physics().objectCount(), 3u);

    Destroy(copy);
    Step();
    EXPECT_EQ(physics().objectCount(), 2u);
}

}  // namespace
