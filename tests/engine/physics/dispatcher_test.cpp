// The physics world's dispatcher leaves out the pairs of two resting objects; everything Bullet
// computes must come out bit for bit as with Bullet's own dispatcher, which looks at every pair.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/physics/detail/PhysicsBullet.h"

namespace {

template <class DispatcherType, class WorldType = btDiscreteDynamicsWorld>
struct BulletWorld {
    btDefaultCollisionConfiguration configuration;
    DispatcherType dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    WorldType world{&dispatcher, &broadphase, &solver, &configuration};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    btBoxShape slab{btVector3(0.5f, 4.0f, 5.0f)};
    btBoxShape ground{btVector3(50.0f, 0.5f, 50.0f)};
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit BulletWorld(bool falling = true) {
        // Ours finds the awake pairs from the world's awake objects.
        if constexpr (std::is_same_v<DispatcherType, engine::physics_bullet::Dispatcher>)
            dispatcher.Watch(world);
        world.getDispatchInfo().m_deterministicOverlappingPairs = true;
        world.setForceUpdateAllAabbs(false);
        AddStatic(ground, {0, -0.5f, 0});
        // Walls that overlap their neighbours and the ground: resting pairs, as along a track.
        for (int i = 0; i < 12; ++i) {
            AddStatic(slab, {-6.0f, 4.0f, static_cast<float>(i) * 9.0f});
            AddStatic(slab, {6.0f, 4.0f, static_cast<float>(i) * 9.0f});
        }
        // A settled stack put to sleep, and boxes falling onto it and beside it.
        for (int i = 0; i < 4; ++i) AddBody({0, 0.5f + static_cast<float>(i), 0}, true);
        for (int i = 0; i < 6 && falling; ++i)
            AddBody({0.3f * static_cast<float>(i % 3) - 0.3f, 6.0f + 1.5f * static_cast<float>(i),
                     0.2f * static_cast<float>(i % 2) + 4.0f * static_cast<float>(i % 2)},
                    false);
    }
    ~BulletWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeCollisionObject(s.get());
    }
    void AddStatic(btCollisionShape& shape, const btVector3& at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&shape);
        btTransform t = btTransform::getIdentity();
        t.setOrigin(at);
        o->setWorldTransform(t);
        o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(o.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
        o->forceActivationState(ISLAND_SLEEPING);
        statics.push_back(std::move(o));
    }
    void AddBody(const btVector3& at, bool asleep) {
        btVector3 inertia(0, 0, 0);
        box.calculateLocalInertia(1.0f, inertia);
        btTransform t = btTransform::getIdentity();
        t.setOrigin(at);
        auto b = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(1.0f, nullptr, &box, inertia));
        b->setWorldTransform(t);
        world.addRigidBody(b.get());
        if (asleep) b->forceActivationState(ISLAND_SLEEPING);
        bodies.push_back(std::move(b));
    }
    int RestingPairs() {
        int n = 0;
        btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            const auto* o0 = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
            const auto* o1 = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
            if (!o0->isActive() && !o1->isActive()) ++n;
        }
        return n;
    }
};

// A static box moved by its transform each step, as the game moves colliders without a body.
template <class World>
btCollisionObject& AddMover(World& w) {
    w.AddStatic(w.box, {0.0f, 0.5f, -3.0f});
    btCollisionObject& mover = *w.statics.back();
    mover.forceActivationState(ACTIVE_TAG);
    return mover;
}

void Move(btCollisionWorld& world, btCollisionObject& mover, float z) {
    btTransform t = btTransform::getIdentity();
    t.setOrigin(btVector3(0.0f, 0.5f, z));
    mover.setWorldTransform(t);
    world.updateSingleAabb(&mover);
}

bool SameBits(const btTransform& a, const btTransform& b) {
    btTransformFloatData x, y;
    std::memset(&x, 0, sizeof x);
    std::memset(&y, 0, sizeof y);
    a.serializeFloat(x);
    b.serializeFloat(y);
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// Every body of the two worlds in the same place, bit for bit, and in the same activation state.
template <class A, class B>
::testing::AssertionResult SameBodies(const A& ours, const B& reference) {
    for (std::size_t i = 0; i < ours.bodies.size(); ++i) {
        if (!SameBits(ours.bodies[i]->getWorldTransform(),
                      reference.bodies[i]->getWorldTransform()))
            return ::testing::AssertionFailure() << "body " << i << " is elsewhere";
        if (ours.bodies[i]->getActivationState() != reference.bodies[i]->getActivationState())
            return ::testing::AssertionFailure() << "body " << i << " differs in activation";
    }
    return ::testing::AssertionSuccess();
}

// The same manifolds in the two worlds, with the same contacts at the same distances.
template <class A, class B>
::testing::AssertionResult SameContacts(const A& ours, const B& reference) {
    if (ours.dispatcher.getNumManifolds() != reference.dispatcher.getNumManifolds())
        return ::testing::AssertionFailure()
               << ours.dispatcher.getNumManifolds() << " manifolds, "
               << reference.dispatcher.getNumManifolds() << " in Bullet's world";
    for (int m = 0; m < ours.dispatcher.getNumManifolds(); ++m) {
        const btPersistentManifold* a = ours.dispatcher.getManifoldByIndexInternal(m);
        const btPersistentManifold* b = reference.dispatcher.getManifoldByIndexInternal(m);
        if (a->getNumContacts() != b->getNumContacts())
            return ::testing::AssertionFailure() << "manifold " << m << " differs in contacts";
        for (int j = 0; j < a->getNumContacts(); ++j) {
            if (a->getContactPoint(j).getDistance() != b->getContactPoint(j).getDistance())
                return ::testing::AssertionFailure()
                       << "manifold " << m << " contact " << j << " differs in distance";
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(PhysicsDispatcher, LeavingOutRestingPairsChangesNothingBulletComputes) {
    BulletWorld<btCollisionDispatcher> reference;
    BulletWorld<engine::physics_bullet::Dispatcher> ours;
    int restingSeen = 0;
    for (int step = 0; step < 240; ++step) {
        reference.world.stepSimulation(0.02f, 0);
        ours.world.stepSimulation(0.02f, 0);
        restingSeen += ours.RestingPairs();
        ASSERT_EQ(ours.dispatcher.getNumManifolds(), reference.dispatcher.getNumManifolds())
            << "step " << step;
        for (int m = 0; m < ours.dispatcher.getNumManifolds(); ++m) {
            ASSERT_EQ(ours.dispatcher.getManifoldByIndexInternal(m)->getNumContacts(),
                      reference.dispatcher.getManifoldByIndexInternal(m)->getNumContacts())
                << "step " << step << " manifold " << m;
        }
        ASSERT_TRUE(SameBodies(ours, reference)) << "step " << step;
    }
    // The walls and the ground rest against each other all along: the shortcut was taken.
    EXPECT_GT(restingSeen, 240 * 20);
    // And the falling boxes woke the stack and settled: real contacts were computed.
    EXPECT_GT(ours.bodies[0]->getWorldTransform().getOrigin().y(), 0.4f);
}

TEST(PhysicsDispatcher, ACollisionOnlyStepWhileEveryBodySleepsChangesNothingBulletComputes) {
    using Ours = BulletWorld<engine::physics_bullet::Dispatcher>;
    Ours reference(false), ours(false);
    btCollisionObject& refMover = AddMover(reference);
    btCollisionObject& ourMover = AddMover(ours);
    int shortcuts = 0;
    for (int step = 0; step < 300; ++step) {
        // Through the sleeping stack and on along the walls; a kick wakes the stack half-way.
        const float z = -3.0f + 0.05f * static_cast<float>(step);
        Move(reference.world, refMover, z);
        Move(ours.world, ourMover, z);
        if (step == 150) {
            reference.bodies[3]->setLinearVelocity(btVector3(0.0f, 3.0f, 0.0f));
            reference.bodies[3]->activate(true);
            ours.bodies[3]->setLinearVelocity(btVector3(0.0f, 3.0f, 0.0f));
            ours.bodies[3]->activate(true);
        }
        engine::physics_bullet::StepWorld(reference.world, 0.02f, false);
        if (!engine::physics_bullet::StepWorld(ours.world, 0.02f)) ++shortcuts;
        ASSERT_TRUE(SameContacts(ours, reference)) << "step " << step;
        ASSERT_TRUE(SameBodies(ours, reference)) << "step " << step;
    }
    // Asleep before the kick, awake after it until the stack settled again.
    EXPECT_GT(shortcuts, 140);
    EXPECT_LT(shortcuts, 300 - 20);
}

// The world leaves the boxes of objects that are not bodies to their owner, who sets them when
// it moves them; with every body falling, waking and settling, nothing else may differ.
TEST(PhysicsDispatcher, BoxesSetByTheOwnerChangeNothingBulletComputes) {
    BulletWorld<engine::physics_bullet::Dispatcher> reference;
    BulletWorld<engine::physics_bullet::Dispatcher, engine::physics_bullet::DynamicsWorld> ours;
    btCollisionObject& refMover = AddMover(reference);
    btCollisionObject& ourMover = AddMover(ours);
    for (int step = 0; step < 300; ++step) {
        const float z = -3.0f + 0.05f * static_cast<float>(step);
        Move(reference.world, refMover, z);
        Move(ours.world, ourMover, z);
        engine::physics_bullet::StepWorld(reference.world, 0.02f);
        engine::physics_bullet::StepWorld(ours.world, 0.02f);
        ASSERT_TRUE(SameContacts(ours, reference)) << "step " << step;
        ASSERT_TRUE(SameBodies(ours, reference)) << "step " << step;
        // Bodies' boxes follow them as Bullet's own pass would keep them.
        for (std::size_t i = 0; i < ours.bodies.size(); ++i) {
            const btBroadphaseProxy* a = ours.bodies[i]->getBroadphaseHandle();
            const btBroadphaseProxy* b = reference.bodies[i]->getBroadphaseHandle();
            ASSERT_TRUE(a->m_aabbMin == b->m_aabbMin && a->m_aabbMax == b->m_aabbMax)
                << "step " << step << " body " << i;
        }
    }
    EXPECT_GT(ours.bodies[0]->getWorldTransform().getOrigin().y(), 0.4f);
}

// The pair cache keeps each proxy's partners to let objects leave without a walk over every pair:
// its pairs must follow every pair the broadphase makes and drops, and stand in the pair array in
// the same order as in Bullet's own cache, through moves, removals and additions.
struct CacheWorld {
    explicit CacheWorld(btOverlappingPairCache* cache) : broadphase(cache) {}
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    static void Place(btCollisionObject& o, float x, float z) {
        btTransform t = btTransform::getIdentity();
        t.setOrigin(btVector3(x, 0.0f, z));
        o.setWorldTransform(t);
    }
    void Add(float x, float z) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(&box);
        Place(*o, x, z);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    }
    void Remove(std::size_t i) {
        world.removeCollisionObject(objects[i].get());
        objects.erase(objects.begin() + static_cast<std::ptrdiff_t>(i));
    }
    void Move(std::size_t i, float x, float z) {
        Place(*objects[i], x, z);
        world.updateSingleAabb(objects[i].get());
    }
    ~CacheWorld() {
        while (!objects.empty()) Remove(objects.size() - 1);
    }
};

TEST(PhysicsPairCache, PartnersFollowEveryPairInBulletsOrder) {
    engine::physics_bullet::PairCache cache;
    btHashedOverlappingPairCache bullets;
    CacheWorld ours(&cache), reference(&bullets);
    auto both = [&](auto&& op) {
        op(ours);
        op(reference);
    };
    auto check = [&](int round) {
        both([](CacheWorld& w) { w.world.performDiscreteCollisionDetection(); });
        const btBroadphasePairArray& pairs = cache.getOverlappingPairArray();
        const btBroadphasePairArray& expected = bullets.getOverlappingPairArray();
        ASSERT_EQ(pairs.size(), expected.size()) << "round " << round;
        for (int i = 0; i < pairs.size(); ++i) {
            ASSERT_EQ(pairs[i].m_pProxy0->getUid(), expected[i].m_pProxy0->getUid())
                << "round " << round << " pair " << i;
            ASSERT_EQ(pairs[i].m_pProxy1->getUid(), expected[i].m_pProxy1->getUid())
                << "round " << round << " pair " << i;
        }
        for (const auto& o : ours.objects) {
            const btBroadphaseProxy* p = o->getBroadphaseHandle();
            int n = 0;
            for (int i = 0; i < pairs.size(); ++i)
                n += (pairs[i].m_pProxy0 == p) + (pairs[i].m_pProxy1 == p);
            ASSERT_EQ(cache.PairsOf(p), n) << "round " << round;
        }
    };
    // A row of touching boxes and some standing apart.
    for (int i = 0; i < 8; ++i)
        both([i](CacheWorld& w) { w.Add(0.9f * static_cast<float>(i), 0); });
    for (int i = 0; i < 4; ++i)
        both([i](CacheWorld& w) { w.Add(3.0f * static_cast<float>(i), 10); });
    check(0);
    EXPECT_GT(cache.getNumOverlappingPairs(), 6);
    for (int round = 1; round < 40; ++round) {
        // Move one through the row, drop one (with pairs or without), add one.
        const std::size_t mover = static_cast<std::size_t>(round) % ours.objects.size();
        const float x = 0.37f * static_cast<float>(round), z = round % 3 == 0 ? 10.0f : 0.0f;
        both([&](CacheWorld& w) { w.Move(mover, x, z); });
        check(round);
        const std::size_t gone = static_cast<std::size_t>(round * 7) % ours.objects.size();
        if (round % 4 == 0) both([gone](CacheWorld& w) { w.Remove(gone); });
        const float ax = 0.45f * static_cast<float>(round % 9), az = round % 2 ? 0.0f : 10.0f;
        if (round % 5 == 0) both([&](CacheWorld& w) { w.Add(ax, az); });
        check(round);
    }
    while (!ours.objects.empty()) both([](CacheWorld& w) { w.Remove(0); });
    EXPECT_EQ(cache.getNumOverlappingPairs(), 0);
}

}  // namespace
