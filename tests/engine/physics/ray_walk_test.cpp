// The ray casts walk the broadphase's trees themselves so that boxes beyond the closest hit found
// so far are left out; the hit must come out bit for bit as from Bullet's own walk of every box
// along the ray.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/physics/detail/PhysicsBullet.h"

namespace {

using engine::physics_bullet::WalkRay;

// A small fixed random stream, so the scene is the same on every run.
struct Lcg {
    std::uint32_t state = 12345u;
    float Next(float lo, float hi) {
        state = state * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    }
};

// Boxes, spheres and capsules strewn along a track; some are moved after the broadphase has
// settled, so both of its trees hold objects.
struct Scene {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    Scene() {
        // Only awake objects get new boxes at a step, so the resting ones settle into the
        // broadphase's second tree.
        world.setForceUpdateAllAabbs(false);
        Lcg r;
        for (int i = 0; i < 300; ++i) {
            std::unique_ptr<btCollisionShape> shape;
            if (i % 7 == 3) {
                shape = std::make_unique<btSphereShape>(r.Next(0.2f, 1.5f));
            } else if (i % 7 == 5) {
                shape = std::make_unique<btCapsuleShape>(r.Next(0.2f, 0.8f), r.Next(0.5f, 2.0f));
            } else {
                shape = std::make_unique<btBoxShape>(
                    btVector3(r.Next(0.1f, 3.0f), r.Next(0.1f, 3.0f), r.Next(0.1f, 3.0f)));
            }
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shape.get());
            btTransform t(
                btQuaternion(btVector3(0, 1, 0), r.Next(-3.0f, 3.0f)),
                btVector3(r.Next(-12.0f, 12.0f), r.Next(0.0f, 6.0f), r.Next(0.0f, 300.0f)));
            o->setWorldTransform(t);
            world.addCollisionObject(o.get());
            o->forceActivationState(ISLAND_SLEEPING);
            shapes.push_back(std::move(shape));
            objects.push_back(std::move(o));
        }
        for (int i = 0; i < 4; ++i) world.performDiscreteCollisionDetection();
        for (std::size_t i = 0; i < objects.size(); i += 5) {
            btTransform t = objects[i]->getWorldTransform();
            t.setOrigin(t.getOrigin() + btVector3(r.Next(-2.0f, 2.0f), 0, r.Next(-2.0f, 2.0f)));
            objects[i]->setWorldTransform(t);
            world.updateSingleAabb(objects[i].get());
        }
    }
    ~Scene() {
        for (auto& o : objects) world.removeCollisionObject(o.get());
    }
};

// Bullet's exact test of each object the walk hands over; keeps the closest hit and the order in
// which objects came.
struct Candidates final : btBroadphaseRayCallback {
    Candidates(const btVector3& from, const btVector3& to)
        : result(from, to), from_(from), to_(to) {
        const btVector3 dir = (to - from).normalized();
        for (int a = 0; a < 3; ++a) {
            m_rayDirectionInverse[a] = dir[a] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[a];
            m_signs[a] = m_rayDirectionInverse[a] < 0 ? 1u : 0u;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        visited.push_back(o);
        btTransform a = btTransform::getIdentity(), b = btTransform::getIdentity();
        a.setOrigin(from_);
        b.setOrigin(to_);
        btCollisionWorld::rayTestSingle(a, b, o, o->getCollisionShape(), o->getWorldTransform(),
                                        result);
        return true;
    }
    btCollisionWorld::ClosestRayResultCallback result;
    std::vector<const btCollisionObject*> visited;

  private:
    btVector3 from_, to_;
};

bool SameBits(btScalar a, btScalar b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(PhysicsRayWalk, FindsBulletsClosestHitWhileLeavingOutWhatLiesBeyond) {
    Scene scene;
    ASSERT_NE(scene.broadphase.m_sets[0].m_root, nullptr);
    ASSERT_NE(scene.broadphase.m_sets[1].m_root, nullptr);
    std::vector<const btDbvtNode*> stack;
    Lcg r{777u};
    int hits = 0;
    std::size_t allVisits = 0, walkedVisits = 0;
    for (int i = 0; i < 400; ++i) {
        // Mostly across the track, as the boundary rays go, some along it and slanted.
        const btVector3 from(r.Next(-8.0f, 8.0f), r.Next(0.0f, 6.0f), r.Next(0.0f, 300.0f));
        btVector3 dir(r.Next(-1.0f, 1.0f), r.Next(-0.2f, 0.2f), r.Next(-1.0f, 1.0f));
        if (i % 4 == 0) dir = btVector3(i % 8 == 0 ? 1.0f : -1.0f, 0, 0);
        const btVector3 to = from + dir.normalized() * 100.0f;

        Candidates bullet(from, to);
        scene.broadphase.rayTest(from, to, bullet);
        // Never shortened, the walk is Bullet's own, object for object.
        Candidates whole(from, to);
        const btScalar never = 1;
        WalkRay(scene.broadphase, from, whole, never, stack);
        ASSERT_EQ(whole.visited, bullet.visited) << "ray " << i;

        Candidates walked(from, to);
        WalkRay(scene.broadphase, from, walked, walked.result.m_closestHitFraction, stack);
        ASSERT_EQ(walked.result.hasHit(), bullet.result.hasHit()) << "ray " << i;
        allVisits += bullet.visited.size();
        walkedVisits += walked.visited.size();
        if (!bullet.result.hasHit()) continue;
        ++hits;
        EXPECT_EQ(walked.result.m_collisionObject, bullet.result.m_collisionObject) << "ray " << i;
        EXPECT_TRUE(
            SameBits(walked.result.m_closestHitFraction, bullet.result.m_closestHitFraction))
            << "ray " << i;
        for (int a = 0; a < 3; ++a) {
            EXPECT_TRUE(
                SameBits(walked.result.m_hitPointWorld[a], bullet.result.m_hitPointWorld[a]));
            EXPECT_TRUE(
                SameBits(walked.result.m_hitNormalWorld[a], bullet.result.m_hitNormalWorld[a]));
        }
        // What it visits is a part of Bullet's walk, in the same order.
        std::size_t k = 0;
        for (const btCollisionObject* o : bullet.visited)
            if (k < walked.visited.size() && walked.visited[k] == o) ++k;
        EXPECT_EQ(k, walked.visited.size()) << "ray " << i;
    }
    EXPECT_GT(hits, 150);
    EXPECT_LT(walkedVisits, allVisits);
}

}  // namespace
