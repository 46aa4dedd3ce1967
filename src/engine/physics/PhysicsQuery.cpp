// Shapes, the pair filter, layers and ray casts of the physics world.
#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/Context.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsBullet.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace physics_bullet {

// =================================================================================================
// Shapes
// =================================================================================================

namespace {
// Lower limit for radii and box half extents, so a zero size or a zero scale still gives a shape
// with some volume.
constexpr float kMinExtent = 1e-4f;
constexpr float kPi = 3.14159265358979f;

float MaxOf(float a, float b) {
    return a > b ? a : b;
}

// Capsule radius and end-to-end height at a scale, for its axis.
void CapsuleDims(const ColliderShape& s, const Vec3& k, int& axis, float& r, float& h) {
    // An axis outside 0..2 falls back to Y, which also keeps the index into k below valid.
    axis = s.axis >= 0 && s.axis <= 2 ? s.axis : 1;
    const float across = axis == 0   ? MaxOf(k.y, k.z)
                         : axis == 1 ? MaxOf(k.x, k.z)
                                     : MaxOf(k.x, k.y);
    // With radius 0.5, height 2, axis Y and scale (2, 1, 3), across is 3 and r is 1.5. The scaled
    // height of 2 is then raised to 2 * r = 3, which leaves a sphere.
    r = std::max(std::fabs(s.radius) * across, kMinExtent);
    h = std::max(std::fabs(s.height) * k[axis], 2.0f * r);
}
}  // namespace

std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& s, const Vec3& scale) {
    const Vec3 k = glm::abs(scale);
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            // btBoxShape takes half extents, while ColliderShape holds the full size. The limit
            // applies per axis, so a box flattened to zero on one axis keeps its other two.
            const Vec3 half = glm::max(glm::abs(s.size) * 0.5f * k, Vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet keeps the margin inside the box; thin boxes need a thinner one.
            const float thinnest = std::min({half.x, half.y, half.z});
            // Limits the margin to half of the smallest half extent: a box 0.02 thick has a half
            // extent of 0.01 and gets a margin of at most 0.005.
            if (static_cast<float>(box->getMargin()) > thinnest * 0.5f) {
                box->setMargin(static_cast<btScalar>(thinnest * 0.5f));
            }
            return box;
        }
        case ColliderShape::Kind::Sphere: {
            const float r = std::max(std::fabs(s.radius) * std::max({k.x, k.y, k.z}), kMinExtent);
            return std::make_unique<btSphereShape>(static_cast<btScalar>(r));
        }
        case ColliderShape::Kind::Capsule: {
            int axis = 1;
            float r = 0, h = 0;
            CapsuleDims(s, k, axis, r, h);
            const btScalar br = static_cast<btScalar>(r);
            // Bullet measures a capsule between its cap centres: radius 0.5 and height 2 give 1.
            // CapsuleDims keeps h at 2 * r or more, so this cannot go negative.
            const btScalar between = static_cast<btScalar>(h - 2.0f * r);  // cap centres apart
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(br, between);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(br, between);
            return std::make_unique<btCapsuleShape>(br, between);
        }
    }
    // Reached only if kind holds a value outside the enumeration; a tiny sphere still gives the
    // caller a valid shape.
    return std::make_unique<btSphereShape>(static_cast<btScalar>(kMinExtent));
}

// Applies the same scaling and lower limits as BuildShape, so the volume belongs to the shape that
// is really built. The two must be changed together.
float ShapeVolume(const ColliderShape& s, const Vec3& scale) {
    const Vec3 k = glm::abs(scale);
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            // Full sizes here, so the limit is twice the one BuildShape puts on the half extents.
            const Vec3 d = glm::max(glm::abs(s.size) * k, Vec3(2.0f * kMinExtent));
            return d.x * d.y * d.z;
        }
        case ColliderShape::Kind::Sphere: {
            const float r = std::max(std::fabs(s.radius) * std::max({k.x, k.y, k.z}), kMinExtent);
            return 4.0f / 3.0f * kPi * r * r * r;
        }
        case ColliderShape::Kind::Capsule: {
            int axis = 1;
            float r = 0, h = 0;
            CapsuleDims(s, k, axis, r, h);
            // A cylinder between the cap centres plus one whole sphere for the two caps. Radius
            // 0.5 and height 2 give about 0.785 + 0.524 = 1.309.
            return kPi * r * r * (h - 2.0f * r) + 4.0f / 3.0f * kPi * r * r * r;
        }
    }
    return 0.0f;
}

// =================================================================================================
// Owners and the pair filter
// =================================================================================================

Collider* ResolveCollider(const btCollisionObject* o, int child) {
    // The user index says which type the user pointer holds, and the casts here and in OwnerObject
    // rely on it. Whatever sets one must set the other to match.
    if (o->getUserIndex() == kColliderOwner) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyOwner) return nullptr;
    const BodyState* s = Access::state(*static_cast<const Rigidbody*>(o->getUserPointer()));
    if (!s || s->parts.empty()) return nullptr;
    // The child index selects an entry in parts, so parts must keep the order of the compound's
    // children. A body with a single shape reports -1, and that falls back to part 0.
    const std::size_t i = child >= 0 && static_cast<std::size_t>(child) < s->parts.size()
                              ? static_cast<std::size_t>(child)
                              : 0;
    return s->parts[i].get();
}

// Returns null for an object with neither tag; both the pair filter and the ray filter turn such
// objects away.
GameObject* OwnerObject(const btCollisionObject* o) {
    if (o->getUserIndex() == kColliderOwner) {
        return &static_cast<Collider*>(o->getUserPointer())->gameObject();
    }
    if (o->getUserIndex() == kBodyOwner) {
        return &static_cast<Rigidbody*>(o->getUserPointer())->gameObject();
    }
    return nullptr;
}

namespace {
bool IsBelow(const GameObject& child, const GameObject& ancestor) {
    // Starts at the parent, so an object does not count as below itself.
    for (const Transform* t = child.transform().parent(); t; t = t->parent()) {
        if (&t->gameObject() == &ancestor) return true;
    }
    return false;
}
}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const GameObject* g0 = OwnerObject(o0);
    const GameObject* g1 = OwnerObject(o1);
    // Two collision objects of one game object, such as its body and a separate trigger, do not
    // form a pair.
    if (!g0 || !g1 || g0 == g1) return false;
    if (Ignored(g0->layer, g1->layer)) return false;
    // A body carries the colliders below it along; it does not collide with them. Decided when
    // the boxes first overlap, so a later change of parent counts from the next separation.
    if (o0->getUserIndex() == kBodyOwner && IsBelow(*g1, *g0)) return false;
    // Either proxy may be the body, so the subtree test is made in both directions.
    if (o1->getUserIndex() == kBodyOwner && IsBelow(*g0, *g1)) return false;
    return true;
}

// =================================================================================================
// The broadphase's walk along a ray
// =================================================================================================

namespace {
// What a node's box may start before the closest hit and still be walked: the exact tests of the
// shapes and the box test here round differently, by far less than this (and a shape's box holds
// its margin besides).
constexpr btScalar kRaySlack = btScalar(0.05);
// Grows with the distance, as rounding does: a closest hit at 25 on a ray of length 100 gives a
// reach of 25 * 1.0001 + 0.05 = 25.0525.
constexpr btScalar kRaySlackPerUnit = btScalar(1e-4);

// Walks one tree depth first with an explicit stack instead of recursion. closestFraction is a
// reference to the result's live value, so a hit recorded by cb.process shortens the rest of the
// walk.
void WalkTree(const btDbvtNode* root, const btVector3& from, btBroadphaseRayCallback& cb,
              const btScalar& closestFraction, std::vector<const btDbvtNode*>& stack) {
    if (!root) return;
    const btScalar length = cb.m_lambda_max;
    // Clearing keeps the vector's capacity, so later walks can reuse its memory.
    stack.clear();
    stack.push_back(root);
    btVector3 bounds[2];
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        // Worked out again for each node because the closest hit may have moved nearer since the
        // last one. The minimum keeps the slack from reaching past the end of the ray.
        const btScalar reach =
            std::min(length, closestFraction * length * (1 + kRaySlackPerUnit) + kRaySlack);
        bounds[0] = node->volume.Mins();
        bounds[1] = node->volume.Maxs();
        btScalar tmin = 1;
        // Missing a node's box discards its whole subtree, since a parent's box encloses its
        // children.
        if (!btRayAabb2(from, cb.m_rayDirectionInverse, cb.m_signs, bounds, tmin, 0, reach))
            continue;
        if (node->isinternal()) {
            // The children are not sorted by distance. The result stays the same, because process
            // keeps only nearer hits; the order affects just how soon the reach shrinks.
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
        } else {
            cb.process(static_cast<const btBroadphaseProxy*>(node->data));
        }
    }
}
}  // namespace

void WalkRay(const btDbvtBroadphase& broadphase, const btVector3& from, btBroadphaseRayCallback& cb,
             const btScalar& closestFraction, std::vector<const btDbvtNode*>& stack) {
    // Bullet's broadphase keeps moving and resting proxies in two separate trees, so both have to
    // be walked. The second walk starts with the closest hit of the first and can skip more.
    WalkTree(broadphase.m_sets[0].m_root, from, cb, closestFraction, stack);
    WalkTree(broadphase.m_sets[1].m_root, from, cb, closestFraction, stack);
}

}  // namespace physics_bullet

using namespace physics_bullet;

// =================================================================================================
// Layers
// =================================================================================================

namespace {
// The current engine's layer names.
struct LayerTable {
    // Slots without an initializer are empty strings, meaning unnamed.
    std::array<std::string, 32> names{"Default", "TransparentFX", "Ignore Raycast",
                                      "",        "Water",         "UI"};
};

std::array<std::string, 32>& LayerNames() {
    return Context::Current().Get<LayerTable>().names;
}
}  // namespace

unsigned LayerMask::GetMask(std::initializer_list<int> layers) {
    unsigned mask = 0;
    for (int l : layers) {
        // Bit gives 0 for a layer out of range, so the bad entry is logged, adds nothing to the
        // mask, and the other layers still count.
        if (Bit(l) == 0)
            Log::Error("LayerMask::GetMask: layer " + std::to_string(l) + " is not in 0..31");
        mask |= Bit(l);
    }
    return mask;
}

unsigned LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        const int l = NameToLayer(n);
        if (l < 0) {
            Log::Error("LayerMask::GetMask: no layer is named \"" + std::string(n) + "\"");
            // NameToLayer returned -1, which is no layer; the remaining names are still added.
            continue;
        }
        mask |= Bit(l);
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    // Also guards the array index below, which has no bounds check of its own.
    if (Bit(layer) == 0) {
        Log::Error("LayerMask::SetLayerName: layer " + std::to_string(layer) + " is not in 0..31");
        return;
    }
    LayerNames()[static_cast<std::size_t>(layer)] = std::move(name);
}

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so searching for an empty name would match one of them.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    // SetLayerName does not reject duplicates; when two layers share a name, the lowest index is
    // returned.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) return static_cast<int>(i);
    }
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    return Bit(layer) ? LayerNames()[static_cast<std::size_t>(layer)] : std::string();
}

// =================================================================================================
// Ray casts
// =================================================================================================

namespace {

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Closest hit among the objects that pass the layer and trigger filter; remembers which part of
// a compound body was hit.
struct RayFilter final : btCollisionWorld::ClosestRayResultCallback {
    RayFilter(const btVector3& from, const btVector3& to, unsigned mask, bool hitTriggers)
        : ClosestRayResultCallback(from, to), layerMask(mask), triggers(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // RayCandidates::process calls this itself before any exact test, because the tree walk
        // applies no filter.
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const GameObject* go = OwnerObject(o);
        if (!go || (layerMask & LayerMask::Bit(go->layer)) == 0) return false;
        // Only colliders standing alone need the trigger test: a trigger is not merged into a
        // body, so the parts of a body are solid.
        if (!triggers && o->getUserIndex() == kColliderOwner &&
            static_cast<const Collider*>(o->getUserPointer())->isTrigger()) {
            return false;
        }
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        // Bullet passes a compound's child index in m_triangleIndex; a single shape comes without
        // shape info and gives -1. Results arrive only when nearer than the current closest, so
        // the last child stored belongs to the final hit.
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }

    unsigned layerMask;
    bool triggers;
    int child = -1;
};

// Where the segment from `from` to `to` enters a box, as a fraction of the segment, with the
// face's outward normal in world space. A segment starting inside the box does not hit it, as
// with Bullet's own ray test, which finds the same face by iteration (to about 0.01) at several
// times the cost.
bool SegmentEntersBox(const btVector3& from, const btVector3& to, const btTransform& pose,
                      const btVector3& half, btScalar& fraction, btVector3& normal) {
    // Works in the box's own space, where its faces line up with the axes. The pose only rotates
    // and moves, so a fraction found here also holds for the world segment.
    const btVector3 o = pose.invXform(from);
    const btVector3 d = pose.getBasis().transpose() * (to - from);
    btScalar enter = 0, leave = 1;
    int face = -1;
    btScalar faceSign = 0;
    for (int a = 0; a < 3; ++a) {
        // The segment runs parallel to this pair of faces: it either lies outside them and misses,
        // or they set no limit. This also avoids dividing by a value near zero.
        if (btFabs(d[a]) < SIMD_EPSILON) {
            if (btFabs(o[a]) > half[a]) return false;
            continue;
        }
        const btScalar inv = 1 / d[a];
        // Fractions at which the two faces of this axis are crossed. From x = -5 to 5 with a half
        // extent of 1, o is -5 and d is 10, so t0 = 0.4 and t1 = 0.6; the hit is at 0.4 with the
        // normal along -X.
        btScalar t0 = (-half[a] - o[a]) * inv, t1 = (half[a] - o[a]) * inv;
        btScalar sign = -1;  // entering through the lower face
        // Travelling in the negative direction crosses the upper face first, so the order and the
        // normal's sign are swapped.
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        // The segment is inside the box only once it has passed the entry faces of all axes, so
        // the latest entry decides the face that was hit.
        if (t0 > enter) {
            enter = t0;
            face = a;
            faceSign = sign;
        }
        if (t1 < leave) leave = t1;
        // It leaves along one axis before entering along another. A box behind the start ends up
        // here too, as its leave is negative while enter is at least 0.
        if (enter > leave) return false;
    }
    if (face < 0) return false;  // starts inside
    btVector3 local(0, 0, 0);
    local[face] = faceSign;
    normal = pose.getBasis() * local;
    fraction = enter;
    return true;
}

// The broadphase's candidates along the ray: boxes standing alone or as a body's one shape are
// tested exactly here, the other shapes by Bullet.
struct RayCandidates final : btBroadphaseRayCallback {
    // Needs from and to to differ, because normalizing a zero vector divides by zero. Fills the
    // base members that WalkTree passes to btRayAabb2.
    RayCandidates(const btVector3& from, const btVector3& to, RayFilter& result)
        : from_(from), to_(to), result_(result) {
        const btVector3 dir = (to - from).normalized();
        for (int a = 0; a < 3; ++a) {
            // A zero component gets a very large number in place of an infinite inverse. The sign
            // tells the box test which of the two bounds is met first on that axis.
            m_rayDirectionInverse[a] =
                dir[a] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[a];
            m_signs[a] = m_rayDirectionInverse[a] < 0 ? 1u : 0u;
        }
        // The unit direction times the segment gives its length, which WalkTree uses to turn
        // fractions into distances.
        m_lambda_max = dir.dot(to - from);
        fromPose_.setIdentity();
        fromPose_.setOrigin(from);
        toPose_.setIdentity();
        toPose_.setOrigin(to);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        // Nothing can be nearer than a hit at the very start, so the remaining candidates are
        // skipped.
        if (result_.m_closestHitFraction == btScalar(0)) return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!result_.needsCollision(o->getBroadphaseHandle())) return true;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            // The half extents are read with the margin because Bullet keeps it inside the box;
            // without it the box would test too small.
            const auto* box = static_cast<const btBoxShape*>(shape);
            btScalar fraction = 1;
            btVector3 normal;
            if (SegmentEntersBox(from_, to_, o->getWorldTransform(),
                                 box->getHalfExtentsWithMargin(), fraction, normal) &&
                fraction < result_.m_closestHitFraction) {
                // The null shape info makes RayFilter store child -1, which ResolveCollider turns
                // into the body's only part. The normal is already in world space, hence the true
                // below.
                btCollisionWorld::LocalRayResult hit(o, nullptr, normal, fraction);
                result_.addSingleResult(hit, true);
            }
            return true;
        }
        // Spheres, capsules and compounds go through Bullet, which reports into the same result
        // and so competes with the box hits on the same fraction.
        btCollisionWorld::rayTestSingle(fromPose_, toPose_, o, shape, o->getWorldTransform(),
                                        result_);
        return true;
    }

  private:
    btVector3 from_, to_;
    btTransform fromPose_, toPose_;
    RayFilter& result_;
};

}  // namespace

Ray::Ray(const Vec3& o, const Vec3& d) : origin(o) {
    const float len = glm::length(d);
    // A zero or non-finite direction becomes the zero vector, which Raycast rejects as a miss.
    direction = len > 0.0f && std::isfinite(len) ? d / len : Vec3(0.0f);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit& hit, unsigned layerMask, bool hitTriggers) {
    // Cleared before the checks, so a false return does not leave data from an earlier cast in the
    // caller's struct.
    hit = RaycastHit{};
    const float len = glm::length(direction);
    // Written as !(x > 0) so that NaN fails as well. An infinite maxDistance passes and is cut
    // down to kMaxRayDistance below.
    if (!Finite(origin) || !Finite(direction) || !(len > 0.0f) || !(maxDistance > 0.0f)) {
        return false;
    }
    const float reach = std::min(maxDistance, kMaxRayDistance);
    const Vec3 dir = direction / len;
    // Must come before the walk, so that transforms moved since the last sync are seen at their
    // new places.
    SyncTransforms();

    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * reach);
    RayFilter cb(from, to, layerMask, hitTriggers);
    RayCandidates candidates(from, to, cb);
    // Passes the fraction inside cb by reference, so each accepted hit narrows the walk. The stack
    // belongs to the world, so casts on one world must not overlap.
    WalkRay(state_->broadphase, from, candidates, cb.m_closestHitFraction, state_->rayStack);
    if (!cb.hasHit()) return false;
    Collider* c = ResolveCollider(cb.m_collisionObject, cb.child);
    // The object that was hit may have no collider to report, for example a body with no parts.
    if (!c) return false;
    hit.collider = c;
    hit.rigidbody = c->attachedRigidbody();
    hit.transform = &c->transform();
    hit.point = ToVec3(cb.m_hitPointWorld);
    const Vec3 n = ToVec3(cb.m_hitNormalWorld);
    hit.normal = glm::length(n) > 0.0f ? glm::normalize(n) : Vec3(0.0f);
    // The fraction is relative to the shortened reach, not to maxDistance: 0.25 of a reach of 100
    // is a distance of 25.
    hit.distance = static_cast<float>(cb.m_closestHitFraction) * reach;
    return true;
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, unsigned layerMask,
                           bool hitTriggers) {
    return Raycast(ray.origin, ray.direction, maxDistance, hit, layerMask, hitTriggers);
}

// =================================================================================================
// Static access
// =================================================================================================

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                      unsigned layerMask, bool hitTriggers) {
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                      unsigned layerMask, bool hitTriggers) {
    // Serves callers that only need a yes or no; the details are filled in and dropped.
    RaycastHit hit;
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, unsigned layerMask,
                      bool hitTriggers) {
    return PhysicsWorld::Get().Raycast(ray, maxDistance, hit, layerMask, hitTriggers);
}

Vec3 Physics::gravity() {
    return PhysicsWorld::Get().gravity();
}
void Physics::SetGravity(const Vec3& g) {
    PhysicsWorld::Get().SetGravity(g);
}
void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}
void Physics::IgnoreLayerCollision(std::string_view layer1, std::string_view layer2, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return PhysicsWorld::Get().GetIgnoreLayerCollision(layer1, layer2);
}
// Raycast already does this itself, so a ray cast needs no separate call first.
void Physics::SyncTransforms() {
    PhysicsWorld::Get().SyncTransforms();
}

}  // namespace engine
