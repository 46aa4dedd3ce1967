#pragma once
// Bullet-facing internals of the physics layer, shared by its sources only: conversions, the
// proxy of a collider that stands alone, the motion state that owns a rigid body, and the world.
//
// Bullet objects carry their owner in the user pointer and its kind in the user index. The
// owners unregister themselves before they are freed, so a pointer found in Bullet is live.
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"

namespace engine {

namespace physics_bullet {

enum OwnerKind : int { kColliderOwner = 1, kBodyOwner = 2 };

inline btVector3 ToBt(const Vec3& v) {
    return btVector3(static_cast<btScalar>(v.x), static_cast<btScalar>(v.y),
                     static_cast<btScalar>(v.z));
}
inline Vec3 ToVec3(const btVector3& v) {
    return Vec3(static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z()));
}
inline btQuaternion ToBt(const Quat& q) {
    return btQuaternion(static_cast<btScalar>(q.x), static_cast<btScalar>(q.y),
                        static_cast<btScalar>(q.z), static_cast<btScalar>(q.w));
}
inline Quat ToQuat(const btQuaternion& q) {
    return Quat(static_cast<float>(q.w()), static_cast<float>(q.x()), static_cast<float>(q.y()),
                static_cast<float>(q.z()));
}
inline btTransform MakePose(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// The Bullet shape of a collider at a world scale (absolute values are taken).
std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& s, const Vec3& scale);
// Its volume at that scale, for weighting the centre of mass.
float ShapeVolume(const ColliderShape& s, const Vec3& scale);

// A collider without a body: a static Bullet object placed from the transform before each step.
struct ColliderProxy {
    std::unique_ptr<btCollisionShape> shape;  // before `object`, which refers to it
    btCollisionObject object;
    // Placement last handed to Bullet.
    Vec3 pushedPosition{0, 0, 0};
    Quat pushedRotation{1, 0, 0, 0};
    Vec3 pushedScale{1, 1, 1};
    // Placement at the last step, to tell moving colliders from resting ones.
    Vec3 stepPosition{0, 0, 0};
    Quat stepRotation{1, 0, 0, 0};
    Vec3 stepScale{1, 1, 1};
    Vec3 velocity{0, 0, 0};  // measured over the last step
    // The transform's world version when last pushed and at the last step: an unchanged
    // version means an unchanged placement, which is not read again.
    std::uint64_t pushedVersion = kNoVersion;
    std::uint64_t stepVersion = kNoVersion;
    static constexpr std::uint64_t kNoVersion = ~std::uint64_t{0};
    // Steps since its placement last changed, counted up to a few (the world's broadphase
    // refresh); a new collider counts as long still.
    int stillSteps = 1 << 20;
    bool fresh = true;      // not stepped yet
    bool moving = false;    // moved before the last step
    bool rejoined = false;  // taken out and put back since the last step (counts as moved)
    // Resting and done with: not moved since the last step, asleep, no longer kept among the
    // broadphase's moving boxes. A step has nothing to do for it until its transform or its
    // layer changes or it rejoins.
    bool settled = false;
    int layer = 0;         // of its object when last filtered
    std::size_t slot = 0;  // index in WorldState::colliders
    // Of the collider, which keeps both for its lifetime; read by every step.
    const GameObject* owner = nullptr;
    const Transform* transform = nullptr;
};

// The motion state owns the btRigidBody and its shapes. Bullet hands it the new placement at the
// end of a step; the world writes it to the transform after the step.
class BodyState final : public btMotionState {
  public:
    void getWorldTransform(btTransform& t) const override { t = pose; }
    void setWorldTransform(const btTransform& t) override {
        pose = t;
        moved = true;
    }

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<Ref<Collider>> parts;   // compound child i is parts[i]
    std::unique_ptr<btRigidBody> body;  // last: freed first, it refers to all of the above

    // A body of one collider uses its shape directly; compounds cost more in every pair.
    btCollisionShape* collisionShape() const {
        return shapes.size() == 1 ? shapes.front().get() : compound.get();
    }

    btTransform pose = btTransform::getIdentity();  // of the centre of mass
    bool moved = false;
    Vec3 centerOfMass{0, 0, 0};  // in the object's frame, scaled
    Vec3 scale{1, 1, 1};
    // The object's placement as last written back or taken over; a difference is a teleport.
    Vec3 placedPosition{0, 0, 0};
    Quat placedRotation{1, 0, 0, 0};
    Vec3 stepVelocity{0, 0, 0};  // linear velocity going into the last step
    bool dirty = false;          // compound to rebuild
    int layer = 0;               // of its object when last filtered
    std::size_t slot = 0;        // index in WorldState::bodies
};

// A touching pair, keyed by the two collider ids (smaller first).
struct PairKey {
    std::uint64_t a = 0, b = 0;
    friend bool operator==(const PairKey&, const PairKey&) = default;
    friend bool operator<(const PairKey& x, const PairKey& y) {
        return x.a != y.a ? x.a < y.a : x.b < y.b;
    }
};
inline std::uint64_t IdKey(ObjectId id) {
    return (std::uint64_t{id.generation} << 32) | std::uint64_t{id.index};
}

struct Pair {
    PairKey key;
    bool trigger = false;
};

// ---- Reports of one step, gathered before any of them is delivered ------------------------------

struct ContactRecord {
    Collider* side0 = nullptr;  // the collider of the manifold's first object
    Vec3 point{0, 0, 0};
    Vec3 normalOnSide1{0, 1, 0};  // Bullet's normal on the second object, pointing to the first
    float separation = 0.0f;
};

enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };

struct StepEvent {
    EventKind kind = EventKind::TriggerEnter;
    Ref<Collider> a, b;
    Vec3 velocityA{0, 0, 0}, velocityB{0, 0, 0};
    std::vector<ContactRecord> contacts;
};

// The collider behind a Bullet object; `child` picks the part of a compound body (out of range
// means the first part). Null when the part is gone.
Collider* ResolveCollider(const btCollisionObject* o, int child);
GameObject* OwnerObject(const btCollisionObject* o);

// Internal reads of the components' Bullet state for the free functions of the physics sources.
struct Access {
    static ColliderProxy* proxy(const Collider& c) { return c.proxy_.get(); }
    static BodyState* state(const Rigidbody& rb) { return rb.state_.get(); }
};

// Skips pairs on one object, pairs of a body with colliders in its own subtree and pairs of
// layers the collision matrix keeps apart.
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
    bool Ignored(int layer0, int layer1) const {
        const unsigned b = LayerMask::Bit(layer1);
        return b != 0 && LayerMask::Bit(layer0) != 0 &&
               (ignore[static_cast<std::size_t>(layer0)] & b) != 0;
    }
    // Bit m of ignore[n]: layers n and m never touch (kept symmetric).
    std::array<unsigned, 32> ignore{};
};

// Bullet's dispatcher without the pairs of two resting objects. Bullet would sort those in with
// the others and then leave them alone (neither object needs collision), so the pairs that are
// left are handled in Bullet's own deterministic order and every contact comes out the same.
//
// Each dispatch also notes the manifolds of the pairs it looked at (those with an awake object).
// Every other manifold is as it was before, so the touch state of a pair of two resting objects
// carries over from the step before.
class Dispatcher final : public btCollisionDispatcher {
  public:
    using btCollisionDispatcher::btCollisionDispatcher;
    void dispatchAllCollisionPairs(btOverlappingPairCache* pairCache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;
    // False: Bullet's own pass over every pair (tests compare the two).
    bool skipRestingPairs = true;

    // Of the last dispatch.
    const std::vector<const btPersistentManifold*>& awakeManifolds() const {
        return awakeManifolds_;
    }

    // Finds the pairs of awake objects from the awake objects of this world instead of from a
    // walk over every pair: the pairs of each object are indexed whenever the world's pair cache
    // changed (a few steps in ten while things move). The dispatcher then owns the second and
    // third user indices of the world's objects. Without it every pair is looked at. With
    // `awake`, the owner lists every awake object of the world there before each step, and only
    // those are visited instead of every object.
    void Watch(btCollisionWorld& world,
               const std::vector<const btCollisionObject*>* awake = nullptr);

  private:
    struct Entry {
        int uid0, uid1, index;
    };
    // Marks the index out of date on every pair the cache adds or removes.
    struct PairWatch final : btOverlappingPairCallback {
        btBroadphasePair* addOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*) override {
            *changed = true;
            return nullptr;
        }
        void* removeOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*,
                                    btDispatcher*) override {
            *changed = true;
            return nullptr;
        }
        void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {
            *changed = true;
        }
        bool* changed = nullptr;
    };
    // One side of a pair in the index: an object's user index 2 holds its first link, its user
    // index 3 the index generation that link belongs to.
    struct Link {
        int pair, next;
    };
    // The pairs with an awake object.
    void FindAwake(btBroadphasePairArray& pairs);
    void IndexPairs(btBroadphasePairArray& pairs);
    void NoteAwake(btBroadphasePairArray& pairs);
    std::vector<Entry> awake_;  // reused from step to step
    std::vector<const btPersistentManifold*> awakeManifolds_;
    btManifoldArray scratch_;
    btCollisionObjectArray* objects_ = nullptr;  // of the watched world
    const std::vector<const btCollisionObject*>* awakeList_ = nullptr;
    PairWatch pairWatch_;
    bool pairsChanged_ = true;
    int indexedPairs_ = -1;
    int generation_ = 0;
    std::vector<Link> links_;
};

// Bullet's pair cache, which walks every pair when an object leaves the world to find the ones it
// is in; this one keeps each proxy's partners and visits only its pairs, in the order of the pair
// array, as the walk would.
class PairCache final : public btHashedOverlappingPairCache {
  public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    // The pairs the proxy is in.
    int PairsOf(const btBroadphaseProxy* proxy) const;

  private:
    void Link(btBroadphaseProxy* proxy, btBroadphaseProxy* other);
    void Unlink(btBroadphaseProxy* proxy, btBroadphaseProxy* other);
    // The positions in the pair array of the proxy's pairs, ascending.
    void PositionsOf(btBroadphaseProxy* proxy, std::vector<int>& positions);
    // Proxies in at least one pair, with the other side of each.
    std::unordered_map<const btBroadphaseProxy*, std::vector<btBroadphaseProxy*>> partners_;
    std::vector<int> positions_;
};

// One Bullet step of dt without sub-steps. While no body is awake (none at all, or all asleep) it
// is collision detection only: Bullet's islands, solver and integration would find nothing to
// move, wake or integrate, so leaving them out changes nothing it computes. False when it took
// that shortcut. `allowShortcut` false always takes Bullet's whole step (tests compare the two).
bool StepWorld(btDiscreteDynamicsWorld& world, btScalar dt, bool allowShortcut = true);

// Bullet's world without its pass over the boxes of every active object at the start of collision
// detection. Objects that are not rigid bodies are the owner's to keep up to date (the physics
// world sets a standalone collider's box when it places it); the active rigid bodies, which
// Bullet itself moves, are updated here in the world's object order, as Bullet would.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;

  private:
    btAlignedObjectArray<btCollisionObject*> due_;  // reused from step to step
};

// Bullet's walk of the broadphase's two trees along the ray of `cb` (as btDbvtBroadphase::rayTest:
// the moving set, then the resting one, each depth first, second child first), except that the
// reach shrinks to the closest hit found so far (`closestFraction`, of the whole ray, which the
// callback lowers) and a little over. The boxes left out start beyond that hit, so the closest
// hit, ties included, is the one Bullet's own walk ends with. `stack` is scratch.
void WalkRay(const btDbvtBroadphase& broadphase, const btVector3& from, btBroadphaseRayCallback& cb,
             const btScalar& closestFraction, std::vector<const btDbvtNode*>& stack);

// A manifold that touches, with the colliders it belongs to.
struct Touch {
    PairKey key;
    Collider* c0 = nullptr;
    Collider* c1 = nullptr;
    const btPersistentManifold* manifold = nullptr;
    bool trigger = false;
};

// What the placement sync reads of every standalone collider, kept together in the order of
// WorldState::colliders so that the walk over the resting ones stays short. Mirrors its proxy.
struct ColliderWatch {
    const Transform* transform = nullptr;
    const GameObject* owner = nullptr;
    std::uint64_t pushedVersion = ColliderProxy::kNoVersion;
    // The transform version at which a step has nothing to do for it (settled, and pushed and
    // stepped at that version), or kNoVersion.
    std::uint64_t restingVersion = ColliderProxy::kNoVersion;
    int layer = 0;
};

struct WorldState {
    btDefaultCollisionConfiguration configuration;
    Dispatcher dispatcher{&configuration};
    PairCache pairCache;  // before the broadphase, which uses it
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<Collider*> colliders;  // standalone, registered
    std::vector<ColliderWatch> watch;  // one per entry of `colliders`
    std::vector<Rigidbody*> bodies;    // registered
    std::vector<Pair> pairs;           // touching after the last step, sorted by key
    // The keys of `pairs` sorted by their second collider, then their first: with `pairs`, the
    // pairs of one collider are found without a walk over all of them.
    std::vector<PairKey> pairsBySecond;
    // Scratch of each step.
    std::vector<Touch> touches;
    std::vector<Pair> nextPairs, addedPairs;
    std::vector<std::size_t> lookedAt, endedPairs;
    // Colliders whose Bullet objects came or went since the last step (their pairs are looked at
    // again even when nothing of theirs is awake).
    std::vector<std::uint64_t> regrouped;
    // Standalone colliders awake going into the coming step, noted by the placement sync.
    std::vector<std::uint64_t> awakeColliders;
    // Every awake Bullet object going into the coming step (the colliders above, then the awake
    // bodies), for the dispatcher.
    std::vector<const btCollisionObject*> awakeObjects;
    // The colliders whose pairs a step looks at (awake going into the step, or regrouped):
    // liveAt[id index] holds the collider's key while it is listed in `live` (the rest hold 0);
    // a second key on one slot goes to `liveOverflow`.
    std::vector<std::uint64_t> live;
    std::vector<std::uint64_t> liveAt;
    std::vector<std::uint64_t> liveOverflow;
    bool bodyBoxesStale = false;  // bodies moved by the last step, boxes not yet updated
    // Transform::changeEpoch after the last placement sync with nothing added, removed or
    // changed in the world since: a query may skip the sync while the epoch is the same.
    std::uint64_t syncedEpoch = kNoEpoch;
    static constexpr std::uint64_t kNoEpoch = ~std::uint64_t{0};
    bool stepping = false;
    bool warnedReentry = false;
    std::vector<const btDbvtNode*> rayStack;  // scratch of WalkRay
};

}  // namespace physics_bullet
}  // namespace engine
