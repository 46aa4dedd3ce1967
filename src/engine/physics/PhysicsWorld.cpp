#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "engine/base/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/PhysicsBullet.h"
#include "engine/scene/GameObject.h"

namespace engine {

using namespace physics_bullet;

namespace {

// Where the Bullet object of a standalone collider sits: the object's placement moved by the
// scaled centre.
btTransform ShapePose(const Collider& c, const Vec3& pos, const Quat& rot, const Vec3& scale) {
    return MakePose(pos + rot * (c.center() * scale), rot);
}

PairKey MakeKey(const Collider& x, const Collider& y) {
    const std::uint64_t a = IdKey(x.id()), b = IdKey(y.id());
    return a < b ? PairKey{a, b} : PairKey{b, a};
}

// Bullet's broadphase moves a box that was not updated for two steps from its tree of moving
// boxes to the tree of resting ones, and back when it moves again; both moves cost a removal
// and an insertion in the large tree. Colliders moved by animations every frame (one or two
// steps apart, up to five at 100 ms frames) would pay that each frame, so a collider that moved
// within the last kStillStepsKept steps has its (unchanged) box handed in again each step, which
// keeps it among the moving ones at the cost of a containment test.
constexpr int kStillStepsKept = 6;

void KeepInMovingSet(WorldState& st, ColliderProxy& p) {
    if (p.stillSteps < kStillStepsKept) ++p.stillSteps;
    btBroadphaseProxy* h = p.object.getBroadphaseHandle();
    if (p.stillSteps > 0 && p.stillSteps < kStillStepsKept && h)
        st.broadphase.setAabb(h, h->m_aabbMin, h->m_aabbMax, &st.dispatcher);
}

// A standalone collider enters the world with the box Bullet's own pass over active objects
// would give it at the next step (its shape's box widened by the contact threshold): the step no
// longer makes that pass, and a box left at the bare shape misses rays along its faces and
// touches a threshold later than before.
void AddToWorld(WorldState& st, btCollisionObject& o) {
    st.world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    st.world.updateSingleAabb(&o);
}

// The step's lists of what is awake, which the pair search and the touch bookkeeping visit.
void NoteIfAwake(WorldState& st, const Collider& c, const ColliderProxy& p) {
    if (!p.object.isActive()) return;
    st.awakeColliders.push_back(IdKey(c.id()));
    st.awakeObjects.push_back(&p.object);
}

// The collider's pairs are looked at again at the next step, whether anything of it is awake or
// not (it came, went, or changed its Bullet object).
void Regrouped(WorldState& st, ObjectId id) {
    if (id.valid()) st.regrouped.push_back(IdKey(id));
}

// Brings the collider's entry on the watch list in line with its proxy.
void Watch(WorldState& st, const ColliderProxy& p) {
    ColliderWatch& w = st.watch[p.slot];
    w.transform = p.transform;
    w.owner = p.owner;
    w.pushedVersion = p.pushedVersion;
    w.restingVersion =
        p.settled && p.stepVersion == p.pushedVersion ? p.pushedVersion : ColliderProxy::kNoVersion;
    w.layer = p.layer;
}

Collider* ColliderOfKey(std::uint64_t k) {
    const ObjectId id{static_cast<std::uint32_t>(k & 0xFFFFFFFFu),
                      static_cast<std::uint32_t>(k >> 32)};
    return dynamic_cast<Collider*>(Object::Find(id));
}

}  // namespace

// =================================================================================================
// Lifetime
// =================================================================================================

PhysicsWorld::PhysicsWorld() : state_(std::make_unique<WorldState>()) {
    WorldState& st = *state_;
    st.world.setGravity(btVector3(0, static_cast<btScalar>(-9.81), 0));
    st.world.getPairCache()->setOverlapFilterCallback(&st.filter);
    // Resting colliders keep their boxes; moved ones are updated one by one.
    st.world.setForceUpdateAllAabbs(false);
    st.world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    st.dispatcher.Watch(st.world, &st.awakeObjects);
}

PhysicsWorld::~PhysicsWorld() {
    WorldState& st = *state_;
    while (!st.colliders.empty()) {
        Collider* c = st.colliders.back();
        RemoveProxy(*c);
        c->physics_ = nullptr;
        c->rigidbody_.reset();
    }
    while (!st.bodies.empty()) {
        Rigidbody* rb = st.bodies.back();
        RemoveBody(*rb);
        rb->physics_ = nullptr;
    }
}

PhysicsWorld& PhysicsWorld::Get() {
    return Engine::Current().GetOrAddSystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::Find() {
    return Engine::HasCurrent() ? Engine::Current().GetSystem<PhysicsWorld>() : nullptr;
}

Vec3 PhysicsWorld::gravity() const {
    return ToVec3(state_->world.getGravity());
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) {
        Log::Error("Physics gravity must be finite; keeping the old value");
        return;
    }
    // Bullet passes world gravity on to awake bodies only; sleeping ones must get it too.
    state_->world.setGravity(ToBt(g));
    for (Rigidbody* rb : state_->bodies) {
        if (rb->def_.useGravity && !rb->def_.isKinematic) rb->state_->body->setGravity(ToBt(g));
    }
}

// =================================================================================================
// Collision matrix
// =================================================================================================

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    const unsigned b1 = LayerMask::Bit(layer1), b2 = LayerMask::Bit(layer2);
    if (b1 == 0 || b2 == 0) {
        Log::Error("Physics::IgnoreLayerCollision: layers " + std::to_string(layer1) + " and " +
                   std::to_string(layer2) + " must be in 0..31");
        return;
    }
    auto& m = state_->filter.ignore;
    const auto i1 = static_cast<std::size_t>(layer1), i2 = static_cast<std::size_t>(layer2);
    if (((m[i1] & b2) != 0) == ignore) return;
    m[i1] = ignore ? m[i1] | b2 : m[i1] & ~b2;
    m[i2] = ignore ? m[i2] | b1 : m[i2] & ~b1;
    Refilter(b1 | b2);
}

void PhysicsWorld::IgnoreLayerCollision(std::string_view layer1, std::string_view layer2,
                                        bool ignore) {
    const int l1 = LayerMask::NameToLayer(layer1), l2 = LayerMask::NameToLayer(layer2);
    if (l1 < 0 || l2 < 0) {
        Log::Error("Physics::IgnoreLayerCollision: no layer is named \"" +
                   std::string(l1 < 0 ? layer1 : layer2) + "\"");
        return;
    }
    IgnoreLayerCollision(l1, l2, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    return state_->filter.Ignored(layer1, layer2);
}

void PhysicsWorld::Refilter(unsigned layerBits) {
    WorldState& st = *state_;
    for (Collider* c : st.colliders) {
        if (LayerMask::Bit(c->gameObject().layer) & layerBits) Rejoin(*c);
    }
    for (Rigidbody* rb : st.bodies) {
        if (LayerMask::Bit(rb->gameObject().layer) & layerBits) Rejoin(*rb);
    }
}

void PhysicsWorld::Rejoin(Collider& c) {
    ColliderProxy& p = *c.proxy_;
    state_->world.removeCollisionObject(&p.object);
    AddToWorld(*state_, p.object);
    Regrouped(*state_, c.id());
    p.layer = c.gameObject().layer;
    p.settled = false;
    // Awake for the next step, so that its pairs with resting colliders are looked at again.
    p.rejoined = true;
    p.object.forceActivationState(ACTIVE_TAG);
    Watch(*state_, p);
}

void PhysicsWorld::Rejoin(Rigidbody& rb) {
    BodyState& s = *rb.state_;
    btRigidBody& b = *s.body;
    state_->world.removeRigidBody(&b);
    state_->world.addRigidBody(&b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    for (const Ref<Collider>& r : s.parts) Regrouped(*state_, r.id());
    s.layer = rb.gameObject().layer;
    b.activate(true);
}

std::size_t PhysicsWorld::objectCount() const {
    return static_cast<std::size_t>(state_->world.getNumCollisionObjects());
}

std::size_t PhysicsWorld::touchingPairCount() const {
    return state_->pairs.size();
}

// =================================================================================================
// Membership
// =================================================================================================

void PhysicsWorld::Refresh(GameObject& go) {
    // The first enabled body counts; any other one on the object is taken out.
    Rigidbody* body = nullptr;
    for (const auto& comp : go.components()) {
        auto* rb = dynamic_cast<Rigidbody*>(comp.get());
        if (!rb) continue;
        if (!body && rb->isActiveAndEnabled()) {
            body = rb;
        } else if (rb->state_) {
            RemoveBody(*rb);
        }
    }
    std::vector<Ref<Collider>> parts;
    for (const auto& comp : go.components()) {
        auto* c = dynamic_cast<Collider*>(comp.get());
        if (!c) continue;
        const bool wasIn = c->proxy_ || c->partOfBody_;
        const bool want = c->isActiveAndEnabled();
        const bool merge = want && body && !c->trigger_;
        if (c->proxy_ && (!want || merge)) RemoveProxy(*c);
        if (want && !merge && !c->proxy_) AddProxy(*c);
        c->partOfBody_ = merge;
        c->rigidbody_ = want ? body : nullptr;
        c->physics_ = want ? this : nullptr;
        if (merge) parts.emplace_back(c);
        if (wasIn && !want) PurgePairs(*c);
    }
    if (body) {
        if (!body->state_) {
            AddBody(*body, std::move(parts));
        } else if (body->state_->dirty || parts != body->state_->parts) {
            RebuildBody(*body, std::move(parts));
        }
    }
}

void PhysicsWorld::ColliderChanged(Collider& c) {
    state_->syncedEpoch = WorldState::kNoEpoch;
    if (!c.proxy_ && !c.partOfBody_) return;  // the new settings count when it comes in
    // Taken out and put back without touching its pairs: a resized collider that still
    // overlaps raises no second enter.
    if (c.proxy_) RemoveProxy(c);
    if (Rigidbody* rb = c.rigidbody_.get(); rb && rb->state_) rb->state_->dirty = true;
    Refresh(c.gameObject());
}

void PhysicsWorld::BodySettingsChanged(Rigidbody& rb) {
    if (rb.state_) ApplyBodySettings(rb, true);
}

void PhysicsWorld::Forget(Collider& c) {
    state_->syncedEpoch = WorldState::kNoEpoch;
    if (c.proxy_) RemoveProxy(c);
    if (c.partOfBody_) {
        // The body owns the part's shape; it is rebuilt at the next step or refresh.
        if (Rigidbody* rb = c.rigidbody_.get(); rb && rb->state_) rb->state_->dirty = true;
        c.partOfBody_ = false;
    }
    PurgePairs(c);
    c.physics_ = nullptr;
}

void PhysicsWorld::Forget(Rigidbody& rb) {
    if (rb.state_) RemoveBody(rb);
    rb.physics_ = nullptr;
}

void PhysicsWorld::PurgePairs(const Collider& c) {
    const std::uint64_t k = IdKey(c.id());
    std::erase_if(state_->pairs, [k](const Pair& p) { return p.key.a == k || p.key.b == k; });
    std::erase_if(state_->pairsBySecond, [k](const PairKey& p) { return p.a == k || p.b == k; });
}

// ---- standalone colliders -----------------------------------------------------------------------

void PhysicsWorld::AddProxy(Collider& c) {
    WorldState& st = *state_;
    st.syncedEpoch = WorldState::kNoEpoch;
    auto p = std::make_unique<ColliderProxy>();
    const Transform& t = c.transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    const Vec3 scale = t.lossyScale();
    p->shape = BuildShape(c.shape(), scale);
    p->object.setCollisionShape(p->shape.get());
    p->object.setWorldTransform(ShapePose(c, pos, rot, scale));
    // Set before adding: the broadphase may ask the pair filter about it at once.
    p->object.setUserPointer(&c);
    p->object.setUserIndex(kColliderOwner);
    int flags = p->object.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p->object.setCollisionFlags(flags);
    p->object.forceActivationState(ACTIVE_TAG);
    p->pushedPosition = p->stepPosition = pos;
    p->pushedRotation = p->stepRotation = rot;
    p->pushedScale = p->stepScale = scale;
    p->fresh = true;
    p->moving = true;
    p->layer = c.gameObject().layer;
    p->owner = &c.gameObject();
    p->transform = &t;
    AddToWorld(st, p->object);
    p->slot = st.colliders.size();
    st.colliders.push_back(&c);
    st.watch.emplace_back();
    Watch(st, *p);
    c.proxy_ = std::move(p);
}

void PhysicsWorld::RemoveProxy(Collider& c) {
    WorldState& st = *state_;
    st.syncedEpoch = WorldState::kNoEpoch;
    ColliderProxy& p = *c.proxy_;
    st.world.removeCollisionObject(&p.object);
    Regrouped(st, c.id());
    Collider* last = st.colliders.back();
    st.colliders[p.slot] = last;
    st.watch[p.slot] = st.watch.back();
    last->proxy_->slot = p.slot;
    st.colliders.pop_back();
    st.watch.pop_back();
    c.proxy_.reset();
}

// ---- bodies -------------------------------------------------------------------------------------

void PhysicsWorld::BuildCompound(BodyState& s, const Rigidbody& rb,
                                 std::vector<Ref<Collider>> parts) {
    while (s.compound->getNumChildShapes() > 0) {
        s.compound->removeChildShapeByIndex(s.compound->getNumChildShapes() - 1);
    }
    s.shapes.clear();
    for (const Ref<Collider>& r : s.parts) Regrouped(*state_, r.id());
    std::erase_if(parts, [](const Ref<Collider>& r) { return !r; });
    const Vec3 scale = rb.transform().lossyScale();

    // Centre of mass: the volume-weighted centre of the parts.
    Vec3 weighted(0.0f);
    float total = 0.0f;
    for (const Ref<Collider>& r : parts) {
        const float v = ShapeVolume(r->shape(), scale);
        weighted += v * (r->center() * scale);
        total += v;
    }
    s.centerOfMass = parts.size() == 1 ? parts.front()->center() * scale
                     : total > 0.0f    ? weighted / total
                                       : Vec3(0.0f);

    for (const Ref<Collider>& r : parts) {
        s.shapes.push_back(BuildShape(r->shape(), scale));
    }
    if (s.shapes.size() > 1) {
        for (std::size_t i = 0; i < s.shapes.size(); ++i) {
            btTransform local = btTransform::getIdentity();
            local.setOrigin(ToBt(parts[i]->center() * scale - s.centerOfMass));
            s.compound->addChildShape(local, s.shapes[i].get());
        }
    }
    s.compound->recalculateLocalAabb();
    for (const Ref<Collider>& r : parts) Regrouped(*state_, r.id());
    s.parts = std::move(parts);
    s.scale = scale;
    s.dirty = false;
}

void PhysicsWorld::AddBody(Rigidbody& rb, std::vector<Ref<Collider>> parts) {
    WorldState& st = *state_;
    st.syncedEpoch = WorldState::kNoEpoch;
    auto s = std::make_unique<BodyState>();
    s->compound = std::make_unique<btCompoundShape>(false);
    BuildCompound(*s, rb, std::move(parts));
    const Transform& t = rb.transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    s->pose = MakePose(pos + rot * s->centerOfMass, rot);
    s->placedPosition = pos;
    s->placedRotation = rot;
    btRigidBody::btRigidBodyConstructionInfo info(0, s.get(), s->collisionShape());
    s->body = std::make_unique<btRigidBody>(info);
    s->body->setUserPointer(&rb);
    s->body->setUserIndex(kBodyOwner);
    s->body->setLinearVelocity(ToBt(rb.velocity_));
    s->body->setAngularVelocity(ToBt(rb.angularVelocity_));
    s->slot = st.bodies.size();
    s->layer = rb.gameObject().layer;
    st.bodies.push_back(&rb);
    rb.state_ = std::move(s);
    rb.physics_ = this;
    ApplyBodySettings(rb, false);
}

void PhysicsWorld::RebuildBody(Rigidbody& rb, std::vector<Ref<Collider>> parts) {
    WorldState& st = *state_;
    st.syncedEpoch = WorldState::kNoEpoch;
    BodyState& s = *rb.state_;
    btRigidBody& b = *s.body;
    st.world.removeRigidBody(&b);
    BuildCompound(s, rb, std::move(parts));
    // The centre of mass may have moved within the object; the object stays where it is.
    const Transform& t = rb.transform();
    const Vec3 pos = t.position();
    const Quat rot = t.rotation();
    s.pose = MakePose(pos + rot * s.centerOfMass, rot);
    s.placedPosition = pos;
    s.placedRotation = rot;
    b.setCollisionShape(s.collisionShape());
    b.setWorldTransform(s.pose);
    b.setInterpolationWorldTransform(s.pose);
    ApplyBodySettings(rb, false);
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    WorldState& st = *state_;
    st.syncedEpoch = WorldState::kNoEpoch;
    BodyState& s = *rb.state_;
    rb.velocity_ = ToVec3(s.body->getLinearVelocity());
    rb.angularVelocity_ = ToVec3(s.body->getAngularVelocity());
    st.world.removeRigidBody(s.body.get());
    for (const Ref<Collider>& r : s.parts) {
        Regrouped(st, r.id());
        if (Collider* c = r.get(); c && c->rigidbody_ == Ref<Rigidbody>(rb)) {
            c->partOfBody_ = false;
            c->physics_ = c->proxy_ ? this : nullptr;
        }
    }
    Rigidbody* last = st.bodies.back();
    st.bodies[s.slot] = last;
    last->state_->slot = s.slot;
    st.bodies.pop_back();
    rb.state_.reset();
    rb.physics_ = nullptr;
}

void PhysicsWorld::ApplyBodySettings(Rigidbody& rb, bool inWorld) {
    WorldState& st = *state_;
    st.syncedEpoch = WorldState::kNoEpoch;
    BodyState& s = *rb.state_;
    btRigidBody& b = *s.body;
    const RigidbodyDef& d = rb.def_;
    if (inWorld) st.world.removeRigidBody(&b);

    // setMassProps marks a massless body static; the flags are set after it for that reason.
    if (d.isKinematic) {
        b.setMassProps(0, btVector3(0, 0, 0));
    } else {
        const btScalar mass = static_cast<btScalar>(d.mass);
        btVector3 inertia(0, 0, 0);
        if (s.shapes.size() == 1) {
            s.shapes.front()->calculateLocalInertia(mass, inertia);
        } else if (!s.shapes.empty()) {
            s.compound->calculateLocalInertia(mass, inertia);
        } else {
            inertia.setValue(mass / 6, mass / 6, mass / 6);  // a unit cube
        }
        b.setMassProps(mass, inertia);
    }
    int flags = b.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (d.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.setCollisionFlags(flags);
    b.updateInertiaTensor();
    b.setDamping(0, 0);  // drag is applied before each step, in the engine's own terms
    const unsigned c = d.constraints;
    b.setLinearFactor(btVector3((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1,
                                (c & kFreezePositionZ) ? 0 : 1));
    b.setAngularFactor(btVector3((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1,
                                 (c & kFreezeRotationZ) ? 0 : 1));
    if (d.useGravity) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    }

    st.world.addRigidBody(&b, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (d.isKinematic) {
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        b.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        b.setGravity(d.useGravity ? st.world.getGravity() : btVector3(0, 0, 0));
        b.forceActivationState(ACTIVE_TAG);
        b.activate(true);
    }
}

// =================================================================================================
// Placements
// =================================================================================================

void PhysicsWorld::SyncTransforms() {
    SyncPlacements(false, 0.0f);
    // Bullet updates boxes at the start of a step, so bodies moved by the last one still have
    // the boxes from before it; queries need the new ones.
    WorldState& st = *state_;
    if (!st.bodyBoxesStale) return;
    st.bodyBoxesStale = false;
    for (Rigidbody* rb : st.bodies) {
        if (!rb->def_.isKinematic) st.world.updateSingleAabb(rb->state_->body.get());
    }
}

void PhysicsWorld::SyncPlacements(bool forStep, float dt) {
    WorldState& st = *state_;
    // Between steps nothing but a moved transform or a change of membership needs a sync.
    if (!forStep && st.syncedEpoch == Transform::changeEpoch()) return;
    if (forStep) {
        st.awakeColliders.clear();
        st.awakeObjects.clear();
    }
    // The resting majority is passed over on the compact watch list alone.
    const auto sync = [&](Collider* c) {
        ColliderProxy& p = *c->proxy_;
        if (p.owner->layer != p.layer) Rejoin(*c);
        const Transform& t = *p.transform;
        const std::uint64_t version = t.worldVersion();
        if (version == p.pushedVersion && (!forStep || version == p.stepVersion)) {
            // Not moved since it was pushed and stepped: nothing to do but age the flags.
            if (!forStep || p.settled) return;
            KeepInMovingSet(st, p);
            const bool moved = p.fresh || p.rejoined;
            p.rejoined = false;
            p.velocity = Vec3(0.0f);
            p.fresh = false;
            if (moved != p.moving) {
                p.moving = moved;
                p.object.forceActivationState(moved ? ACTIVE_TAG : ISLAND_SLEEPING);
            }
            p.settled = !moved && p.stillSteps >= kStillStepsKept;
            NoteIfAwake(st, *c, p);
            return;
        }
        p.settled = false;
        const Vec3 pos = t.position();
        const Quat rot = t.rotation();
        const Vec3 scale = t.lossyScale();
        p.pushedVersion = version;
        const bool rescaled = scale != p.pushedScale;
        if (rescaled) {
            // A new shape: Bullet keeps per-shape state in its pairs, so the object goes out
            // and back in.
            st.world.removeCollisionObject(&p.object);
            p.shape = BuildShape(c->shape(), scale);
            p.object.setCollisionShape(p.shape.get());
            p.object.setWorldTransform(ShapePose(*c, pos, rot, scale));
            AddToWorld(st, p.object);
            p.pushedScale = scale;
            p.pushedPosition = pos;
            p.pushedRotation = rot;
            p.stillSteps = -1;
        } else if (pos != p.pushedPosition || rot != p.pushedRotation) {
            p.object.setWorldTransform(ShapePose(*c, pos, rot, scale));
            st.world.updateSingleAabb(&p.object);
            p.pushedPosition = pos;
            p.pushedRotation = rot;
            p.stillSteps = -1;  // counted up to 0 below, at this step
        }
        if (!forStep) return;
        KeepInMovingSet(st, p);
        // Resting colliders sleep so that Bullet skips their boxes and their pairs with other
        // resting ones; their contacts stay as they were, which is right while nothing moves.
        const bool moved = p.fresh || p.rejoined || pos != p.stepPosition ||
                           rot != p.stepRotation || scale != p.stepScale;
        p.rejoined = false;
        p.velocity = p.fresh || dt <= 0.0f ? Vec3(0.0f) : (pos - p.stepPosition) / dt;
        p.stepPosition = pos;
        p.stepRotation = rot;
        p.stepScale = scale;
        p.stepVersion = version;
        p.fresh = false;
        if (moved != p.moving) {
            p.moving = moved;
            p.object.forceActivationState(moved ? ACTIVE_TAG : ISLAND_SLEEPING);
        }
        NoteIfAwake(st, *c, p);
    };
    // Nothing in the walk adds or removes a collider, so the lists stay where they are.
    const std::size_t count = st.colliders.size();
    Collider* const* list = st.colliders.data();
    const ColliderWatch* watch = st.watch.data();
    // A step passes over what rests; a query over what has not moved since it was pushed.
    const auto walk = [&](std::uint64_t ColliderWatch::*quiet) {
        for (const ColliderWatch* w = watch; w != watch + count; ++w) {
            if (w->transform->worldVersion() == w->*quiet && w->owner->layer == w->layer) continue;
            Collider* c = list[w - watch];
            sync(c);
            Watch(st, *c->proxy_);
        }
    };
    if (forStep) {
        walk(&ColliderWatch::restingVersion);
    } else {
        walk(&ColliderWatch::pushedVersion);
    }

    for (std::size_t i = 0; i < st.bodies.size(); ++i) {
        Rigidbody& rb = *st.bodies[i];
        BodyState& s = *rb.state_;
        btRigidBody& b = *s.body;
        if (rb.gameObject().layer != s.layer) Rejoin(rb);
        const Transform& t = rb.transform();
        if (s.dirty || t.lossyScale() != s.scale) RebuildBody(rb, s.parts);
        const Vec3 pos = t.position();
        const Quat rot = t.rotation();
        const bool placed = pos != s.placedPosition || rot != s.placedRotation;
        if (placed) {
            s.pose = MakePose(pos + rot * s.centerOfMass, rot);
            s.placedPosition = pos;
            s.placedRotation = rot;
        }
        if (rb.def_.isKinematic) {
            // Bullet reads the motion state at the start of the step and derives the velocity;
            // queries between steps need the placement at once.
            if (placed && !forStep) {
                b.setWorldTransform(s.pose);
                st.world.updateSingleAabb(&b);
            }
            continue;
        }
        if (placed) {
            // Game code set the transform of a dynamic body: a teleport.
            b.setWorldTransform(s.pose);
            b.setInterpolationWorldTransform(s.pose);
            b.activate(true);
            st.world.updateSingleAabb(&b);
        }
        if (!forStep) continue;
        if (b.isActive()) {
            const btScalar keep = static_cast<btScalar>(std::max(0.0f, 1.0f - dt * rb.def_.drag));
            const btScalar keepSpin =
                static_cast<btScalar>(std::max(0.0f, 1.0f - dt * rb.def_.angularDrag));
            if (keep < 1) b.setLinearVelocity(b.getLinearVelocity() * keep);
            if (keepSpin < 1) b.setAngularVelocity(b.getAngularVelocity() * keepSpin);
        }
        s.stepVelocity = ToVec3(b.getLinearVelocity());
    }
    st.syncedEpoch = Transform::changeEpoch();
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* rb : state_->bodies) {
        BodyState& s = *rb->state_;
        if (!s.moved) continue;
        s.moved = false;
        if (rb->def_.isKinematic) continue;
        state_->bodyBoxesStale = true;
        const Quat rot = ToQuat(s.pose.getRotation());
        const Vec3 pos = ToVec3(s.pose.getOrigin()) - rot * s.centerOfMass;
        Transform& t = rb->transform();
        t.SetPosition(pos);
        t.SetRotation(rot);
        // Read back: the comparison before the next step must see exactly these values.
        s.placedPosition = t.position();
        s.placedRotation = t.rotation();
    }
}

// =================================================================================================
// Reports
// =================================================================================================

namespace {

// Velocity going into the step: a dynamic body's before the solver stopped it, a kinematic
// body's from its motion, a standalone collider's measured from its transform.
Vec3 VelocityOf(const Collider& c) {
    if (const Rigidbody* rb = c.attachedRigidbody()) {
        if (const BodyState* s = Access::state(*rb)) {
            return rb->isKinematic() ? ToVec3(s->body->getLinearVelocity()) : s->stepVelocity;
        }
    }
    if (const ColliderProxy* p = Access::proxy(c)) return p->velocity;
    return Vec3(0.0f);
}

}  // namespace

void PhysicsWorld::GatherEvents(std::vector<StepEvent>& events) {
    WorldState& st = *state_;
    // Only the pairs of colliders that were awake in the dispatch (or came or went) are looked
    // at: the manifold of two resting objects is as it was, and so is their pair. Most of a
    // level's pairs are of that kind (walls against the floor and each other).
    const std::vector<std::uint64_t>& overflow = st.liveOverflow;
    const std::uint64_t* liveAt = st.liveAt.data();
    const std::size_t liveSize = st.liveAt.size();
    auto isLive = [liveAt, liveSize, &overflow](std::uint64_t key) {
        const auto index = static_cast<std::size_t>(key & 0xFFFFFFFFu);
        if (index < liveSize && liveAt[index] == key) return true;
        return !overflow.empty() &&
               std::find(overflow.begin(), overflow.end(), key) != overflow.end();
    };

    std::vector<Touch>& touches = st.touches;
    touches.clear();
    for (const btPersistentManifold* m : st.dispatcher.awakeManifolds()) {
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* c0 = ResolveCollider(m->getBody0(), first.m_index0);
        Collider* c1 = ResolveCollider(m->getBody1(), first.m_index1);
        if (!c0 || !c1 || c0 == c1) continue;
        const bool trigger = c0->isTrigger() || c1->isTrigger();
        const btScalar limit = trigger ? 0 : static_cast<btScalar>(kContactOffset);
        bool touching = false;
        for (int j = 0; j < points && !touching; ++j) {
            touching = m->getContactPoint(j).getDistance() <= limit;
        }
        if (!touching) continue;
        touches.push_back({MakeKey(*c0, *c1), c0, c1, m, trigger});
        // A collider moved by its transform wakes a resting body it runs into.
        for (int side = 0; side < 2; ++side) {
            const btCollisionObject* self = side == 0 ? m->getBody0() : m->getBody1();
            const btCollisionObject* other = side == 0 ? m->getBody1() : m->getBody0();
            if (self->getUserIndex() == kBodyOwner && !self->isActive() && other->isActive()) {
                const_cast<btCollisionObject*>(self)->activate(true);
            }
        }
    }
    // By key, then in the dispatcher's manifold order: the first manifold of a pair names its
    // sides and comes first with its contacts.
    std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
        return x.key != y.key ? x.key < y.key : x.manifold->m_index1a < y.manifold->m_index1a;
    });

    // The pairs of the last step with a collider that was looked at; the others carry over.
    std::vector<std::size_t>& looked = st.lookedAt;
    looked.clear();
    if (!overflow.empty()) {
        for (std::size_t i = 0; i < st.pairs.size(); ++i) {
            if (isLive(st.pairs[i].key.a) || isLive(st.pairs[i].key.b)) looked.push_back(i);
        }
    } else if (!st.live.empty()) {
        // The common case: a few colliders are live and most pairs rest. Each live collider's
        // pairs are found by key, as the first side in `pairs` and as the second side in
        // `pairsBySecond`.
        const auto byKey = [](const Pair& p, const PairKey& k) { return p.key < k; };
        const auto bySecond = [](const PairKey& p, const PairKey& k) {
            return p.b != k.b ? p.b < k.b : p.a < k.a;
        };
        const auto first = st.pairs.begin();
        for (std::uint64_t key : st.live) {
            for (auto it = std::lower_bound(first, st.pairs.end(), PairKey{key, 0}, byKey);
                 it != st.pairs.end() && it->key.a == key; ++it) {
                looked.push_back(static_cast<std::size_t>(it - first));
            }
            for (auto it = std::lower_bound(st.pairsBySecond.begin(), st.pairsBySecond.end(),
                                            PairKey{0, key}, bySecond);
                 it != st.pairsBySecond.end() && it->b == key; ++it) {
                const auto at = std::lower_bound(first, st.pairs.end(), *it, byKey);
                looked.push_back(static_cast<std::size_t>(at - first));
            }
        }
        // In the order of `pairs`, each once (a pair of two live colliders is found twice).
        std::sort(looked.begin(), looked.end());
        looked.erase(std::unique(looked.begin(), looked.end()), looked.end());
    }
    // Walked together in key order: a looked-at pair that no touch names is over (an exit for a
    // trigger pair), a touch that names no pair of the last step begins one.
    std::vector<Pair>& added = st.addedPairs;
    added.clear();
    std::vector<std::size_t>& ended = st.endedPairs;
    ended.clear();
    auto end = [&](std::size_t index) {
        const Pair& p = st.pairs[index];
        ended.push_back(index);
        if (!p.trigger) return;
        StepEvent e;
        e.kind = EventKind::TriggerExit;
        e.a = ColliderOfKey(p.key.a);
        e.b = ColliderOfKey(p.key.b);
        events.push_back(std::move(e));
    };
    std::size_t next = 0;
    for (std::size_t i = 0; i < touches.size();) {
        std::size_t last = i;
        bool trigger = false;
        while (last < touches.size() && touches[last].key == touches[i].key) {
            trigger = trigger || touches[last].trigger;
            ++last;
        }
        const PairKey key = touches[i].key;
        while (next < looked.size() && st.pairs[looked[next]].key < key) end(looked[next++]);
        Pair* known = nullptr;
        if (next < looked.size() && st.pairs[looked[next]].key == key) {
            known = &st.pairs[looked[next++]];
        } else {
            // Not expected (a touch has an awake side), but a pair is never entered twice.
            auto it = std::lower_bound(st.pairs.begin(), st.pairs.end(), key,
                                       [](const Pair& p, const PairKey& k) { return p.key < k; });
            if (it != st.pairs.end() && it->key == key) known = &*it;
        }
        if (known) {
            known->trigger = trigger;
        } else {
            added.push_back({key, trigger});
            StepEvent e;
            e.kind = trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter;
            e.a = touches[i].c0;
            e.b = touches[i].c1;
            if (!trigger) {
                e.velocityA = VelocityOf(*touches[i].c0);
                e.velocityB = VelocityOf(*touches[i].c1);
                for (std::size_t k = i; k < last; ++k) {
                    const btPersistentManifold* m = touches[k].manifold;
                    for (int j = 0; j < m->getNumContacts(); ++j) {
                        const btManifoldPoint& p = m->getContactPoint(j);
                        if (p.getDistance() > static_cast<btScalar>(kContactOffset)) continue;
                        ContactRecord r;
                        r.side0 = touches[k].c0;
                        r.point = ToVec3((p.getPositionWorldOnA() + p.getPositionWorldOnB()) *
                                         static_cast<btScalar>(0.5));
                        r.normalOnSide1 = ToVec3(p.m_normalWorldOnB);
                        r.separation = static_cast<float>(p.getDistance());
                        e.contacts.push_back(r);
                    }
                }
            }
            events.push_back(std::move(e));
        }
        i = last;
    }
    while (next < looked.size()) end(looked[next++]);

    if (!added.empty() || !ended.empty()) {
        // Both lists are in key order; the ended indices ascend. The pairs between two changes
        // are copied as a run.
        std::vector<Pair>& merged = st.nextPairs;
        merged.clear();
        merged.reserve(st.pairs.size() + added.size());
        const auto old = st.pairs.begin();
        std::size_t e = 0, n = 0, i = 0;
        while (i < st.pairs.size()) {
            // The run up to the next ended pair, split where added pairs fall into it.
            const std::size_t stop = e < ended.size() ? ended[e] : st.pairs.size();
            while (i < stop) {
                std::size_t upto = stop;
                if (n < added.size()) {
                    upto = static_cast<std::size_t>(
                        std::lower_bound(
                            old + static_cast<std::ptrdiff_t>(i),
                            old + static_cast<std::ptrdiff_t>(stop), added[n].key,
                            [](const Pair& p, const PairKey& k) { return p.key < k; }) -
                        old);
                }
                merged.insert(merged.end(), old + static_cast<std::ptrdiff_t>(i),
                              old + static_cast<std::ptrdiff_t>(upto));
                i = upto;
                if (i < stop) merged.push_back(added[n++]);
            }
            if (e < ended.size()) {
                ++i;  // the ended pair
                ++e;
            }
        }
        merged.insert(merged.end(), added.begin() + static_cast<std::ptrdiff_t>(n), added.end());
        // The same changes in the other order.
        std::vector<PairKey>& bySecond = st.pairsBySecond;
        const auto secondLess = [](const PairKey& x, const PairKey& y) {
            return x.b != y.b ? x.b < y.b : x.a < y.a;
        };
        for (std::size_t index : ended) {
            const PairKey k = st.pairs[index].key;
            const auto it = std::lower_bound(bySecond.begin(), bySecond.end(), k, secondLess);
            if (it != bySecond.end() && *it == k) bySecond.erase(it);
        }
        for (const Pair& p : added) {
            bySecond.insert(std::lower_bound(bySecond.begin(), bySecond.end(), p.key, secondLess),
                            p.key);
        }
        st.pairs.swap(merged);
    }

    for (std::uint64_t key : st.live) st.liveAt[static_cast<std::size_t>(key & 0xFFFFFFFFu)] = 0;
    st.live.clear();
    st.liveOverflow.clear();
}

void PhysicsWorld::MarkAwake() {
    WorldState& st = *state_;
    auto mark = [&st](std::uint64_t key) {
        const auto index = static_cast<std::size_t>(key & 0xFFFFFFFFu);
        if (index >= st.liveAt.size()) st.liveAt.resize(index + index / 2 + 64, 0);
        std::uint64_t& slot = st.liveAt[index];
        if (slot == key) return;
        if (slot != 0) {
            if (std::find(st.liveOverflow.begin(), st.liveOverflow.end(), key) ==
                st.liveOverflow.end())
                st.liveOverflow.push_back(key);
            return;
        }
        slot = key;
        st.live.push_back(key);
    };
    // Settled colliders sleep; the placement sync noted the others that are awake.
    for (std::uint64_t key : st.awakeColliders) mark(key);
    for (const Rigidbody* rb : st.bodies) {
        const BodyState& s = *rb->state_;
        if (!s.body->isActive()) continue;
        st.awakeObjects.push_back(s.body.get());
        for (const Ref<Collider>& r : s.parts) mark(IdKey(r.id()));
    }
    for (std::uint64_t key : st.regrouped) mark(key);
    st.regrouped.clear();
}

namespace {

bool BothOn(const Ref<Collider>& self, const Ref<Collider>& other) {
    const Collider* s = self.get();
    const Collider* o = other.get();
    return s && o && s->isActiveAndEnabled() && o->isActiveAndEnabled();
}

// One side of an event: every enabled component of `self`'s object hears about `other`.
// Handlers may switch things off or destroy objects, so both colliders and each receiver are
// looked up again before every call.
void Deliver(const StepEvent& e, const Ref<Collider>& self, const Ref<Collider>& other,
             const Vec3& selfVelocity, const Vec3& otherVelocity) {
    if (!BothOn(self, other)) return;
    std::vector<Ref<Component>> receivers;
    for (const auto& comp : self->gameObject().components()) receivers.emplace_back(comp.get());
    Collision collision;
    if (e.kind == EventKind::CollisionEnter) {
        collision.relativeVelocity = otherVelocity - selfVelocity;
        for (const ContactRecord& r : e.contacts) {
            ContactPoint cp;
            cp.point = r.point;
            // Bullet's normal points from the second object to the first.
            cp.normal = r.side0 == self.get() ? r.normalOnSide1 : -r.normalOnSide1;
            cp.separation = r.separation;
            collision.contacts.push_back(cp);
        }
    }
    for (const Ref<Component>& ref : receivers) {
        if (!BothOn(self, other)) return;
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        Collider& o = *other.get();
        switch (e.kind) {
            case EventKind::TriggerEnter:
                c->OnTriggerEnter(o);
                break;
            case EventKind::TriggerExit:
                c->OnTriggerExit(o);
                break;
            case EventKind::CollisionEnter:
                collision.collider = &o;
                collision.rigidbody = o.attachedRigidbody();
                collision.gameObject = &o.gameObject();
                collision.transform = &o.transform();
                for (ContactPoint& cp : collision.contacts) {
                    cp.thisCollider = self.get();
                    cp.otherCollider = &o;
                }
                c->OnCollisionEnter(collision);
                break;
        }
    }
}

}  // namespace

// =================================================================================================
// The step
// =================================================================================================

void physics_bullet::Dispatcher::Watch(btCollisionWorld& world,
                                       const std::vector<const btCollisionObject*>* awake) {
    objects_ = &world.getCollisionObjectArray();
    awakeList_ = awake;
    pairWatch_.changed = &pairsChanged_;
    world.getPairCache()->setInternalGhostPairCallback(&pairWatch_);
    pairsChanged_ = true;
}

void physics_bullet::Dispatcher::IndexPairs(btBroadphasePairArray& pairs) {
    generation_ = generation_ == std::numeric_limits<int>::max() ? 0 : generation_ + 1;
    links_.resize(2 * static_cast<std::size_t>(pairs.size()));
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphaseProxy* sides[2] = {pairs[i].m_pProxy0, pairs[i].m_pProxy1};
        for (int side = 0; side < 2; ++side) {
            auto* o = static_cast<btCollisionObject*>(sides[side]->m_clientObject);
            if (o->getUserIndex3() != generation_) {
                o->setUserIndex3(generation_);
                o->setUserIndex2(-1);
            }
            const int link = 2 * i + side;
            links_[static_cast<std::size_t>(link)] = {i, o->getUserIndex2()};
            o->setUserIndex2(link);
        }
    }
    indexedPairs_ = pairs.size();
    pairsChanged_ = false;
}

void physics_bullet::Dispatcher::FindAwake(btBroadphasePairArray& pairs) {
    awake_.clear();
    if (objects_ && skipRestingPairs) {
        if (pairsChanged_ || pairs.size() != indexedPairs_) IndexPairs(pairs);
        const btCollisionObjectArray& objects = *objects_;
        const int count = awakeList_ ? static_cast<int>(awakeList_->size()) : objects.size();
#ifndef NDEBUG
        // The owner's list names every awake object, each once.
        if (awakeList_) {
            int awake = 0;
            for (int i = 0; i < objects.size(); ++i) awake += objects[i]->isActive() ? 1 : 0;
            assert(awake == count);
        }
#endif
        for (int i = 0; i < count; ++i) {
            const btCollisionObject* o =
                awakeList_ ? (*awakeList_)[static_cast<std::size_t>(i)] : objects[i];
            if (!o->isActive() || o->getUserIndex3() != generation_) continue;
            for (int link = o->getUserIndex2(); link >= 0;
                 link = links_[static_cast<std::size_t>(link)].next) {
                const int index = links_[static_cast<std::size_t>(link)].pair;
                const btBroadphasePair& p = pairs[index];
                const auto* o0 = static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject);
                // A pair of two awake objects is taken on its first object's turn.
                if (o != o0 && o0->isActive()) continue;
                awake_.push_back({p.m_pProxy0->m_uniqueId, p.m_pProxy1->m_uniqueId, index});
            }
        }
        return;
    }
    for (int i = 0; i < pairs.size(); ++i) {
        const btBroadphasePair& p = pairs[i];
        const auto* o0 = static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject);
        // needsCollision refuses a pair of two objects that are not active.
        if (!o0->isActive() && !o1->isActive()) continue;
        awake_.push_back({p.m_pProxy0->m_uniqueId, p.m_pProxy1->m_uniqueId, i});
    }
}

void physics_bullet::Dispatcher::NoteAwake(btBroadphasePairArray& pairs) {
    awakeManifolds_.clear();
    for (const Entry& e : awake_) {
        const btBroadphasePair& p = pairs[e.index];
        if (!p.m_algorithm) continue;
        scratch_.resize(0);
        p.m_algorithm->getAllContactManifolds(scratch_);
        for (int m = 0; m < scratch_.size(); ++m) awakeManifolds_.push_back(scratch_[m]);
    }
}

void physics_bullet::Dispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* pairCache,
                                                           const btDispatcherInfo& info,
                                                           btDispatcher* dispatcher) {
    btBroadphasePairArray& pairs = pairCache->getOverlappingPairArray();
    if (!skipRestingPairs || !info.m_deterministicOverlappingPairs) {
        btCollisionDispatcher::dispatchAllCollisionPairs(pairCache, info, dispatcher);
        // Bullet may have reordered the pairs; they are read after its pass.
        FindAwake(pairs);
        NoteAwake(pairs);
        return;
    }
    FindAwake(pairs);
    // Bullet's deterministic order: by the proxies' ids, largest first (no two pairs share both).
    std::sort(awake_.begin(), awake_.end(), [](const Entry& a, const Entry& b) {
        return a.uid0 > b.uid0 || (a.uid0 == b.uid0 && a.uid1 > b.uid1);
    });
    btNearCallback nearCallback = getNearCallback();
    for (const Entry& e : awake_) nearCallback(pairs[e.index], *this, info);
    NoteAwake(pairs);
}

void physics_bullet::DynamicsWorld::updateAabbs() {
    if (getForceUpdateAllAabbs()) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    due_.resize(0);
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        if (m_nonStaticRigidBodies[i]->isActive()) due_.push_back(m_nonStaticRigidBodies[i]);
    }
    // The body list drifts from the object list as bodies come and go; boxes are updated in the
    // object list's order, which is the order the broadphase saw them in before.
    if (due_.size() > 1) {
        due_.quickSort([](const btCollisionObject* a, const btCollisionObject* b) {
            return a->getWorldArrayIndex() < b->getWorldArrayIndex();
        });
    }
    for (int i = 0; i < due_.size(); ++i) updateSingleAabb(due_[i]);
}

// The cache's own paths that add or remove pairs (its walks and its re-sorting included) go
// through the two calls below, so the partners follow every change; a call that changed nothing
// leaves them.
btBroadphasePair* physics_bullet::PairCache::addOverlappingPair(btBroadphaseProxy* proxy0,
                                                                btBroadphaseProxy* proxy1) {
    const int before = getNumOverlappingPairs();
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (getNumOverlappingPairs() != before) {
        Link(proxy0, proxy1);
        Link(proxy1, proxy0);
    }
    return pair;
}

void* physics_bullet::PairCache::removeOverlappingPair(btBroadphaseProxy* proxy0,
                                                       btBroadphaseProxy* proxy1,
                                                       btDispatcher* dispatcher) {
    const int before = getNumOverlappingPairs();
    void* data = btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
    if (getNumOverlappingPairs() != before) {
        Unlink(proxy0, proxy1);
        Unlink(proxy1, proxy0);
    }
    return data;
}

namespace {
// Beyond this many pairs (a floor under the whole track) Bullet's walk costs less than a look-up
// of each pair.
constexpr int kOwnPairsAtMost = 8;
}  // namespace

void physics_bullet::PairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                                                      btDispatcher* dispatcher) {
    if (PairsOf(proxy) > kOwnPairsAtMost) {
        btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
        return;
    }
    // Bullet's walk removes the pair at the lowest position first; the last pair then moves into
    // its place, so the lowest position is taken again each time.
    while (PairsOf(proxy) > 0) {
        PositionsOf(proxy, positions_);
        const int before = getNumOverlappingPairs();
        if (!positions_.empty()) {
            const btBroadphasePair& first = getOverlappingPairArray()[positions_.front()];
            removeOverlappingPair(first.m_pProxy0, first.m_pProxy1, dispatcher);
        }
        if (getNumOverlappingPairs() == before) {
            // Partners the cache does not know (never expected): Bullet's own walk.
            partners_.erase(proxy);
            btHashedOverlappingPairCache::removeOverlappingPairsContainingProxy(proxy, dispatcher);
            return;
        }
    }
}

void physics_bullet::PairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy,
                                                    btDispatcher* dispatcher) {
    const int pairs = PairsOf(proxy);
    if (pairs == 0) return;
    if (pairs > kOwnPairsAtMost) {
        btHashedOverlappingPairCache::cleanProxyFromPairs(proxy, dispatcher);
        return;
    }
    PositionsOf(proxy, positions_);
    for (int at : positions_) cleanOverlappingPair(getOverlappingPairArray()[at], dispatcher);
}

int physics_bullet::PairCache::PairsOf(const btBroadphaseProxy* proxy) const {
    const auto it = partners_.find(proxy);
    return it == partners_.end() ? 0 : static_cast<int>(it->second.size());
}

void physics_bullet::PairCache::Link(btBroadphaseProxy* proxy, btBroadphaseProxy* other) {
    partners_[proxy].push_back(other);
}

void physics_bullet::PairCache::Unlink(btBroadphaseProxy* proxy, btBroadphaseProxy* other) {
    const auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    std::vector<btBroadphaseProxy*>& list = it->second;
    const auto at = std::find(list.begin(), list.end(), other);
    if (at != list.end()) {
        *at = list.back();
        list.pop_back();
    }
    if (list.empty()) partners_.erase(it);
}

void physics_bullet::PairCache::PositionsOf(btBroadphaseProxy* proxy, std::vector<int>& positions) {
    positions.clear();
    const auto it = partners_.find(proxy);
    if (it == partners_.end()) return;
    const btBroadphasePair* base = &getOverlappingPairArray()[0];
    for (btBroadphaseProxy* other : it->second) {
        if (const btBroadphasePair* pair = findPair(proxy, other))
            positions.push_back(static_cast<int>(pair - base));
    }
    std::sort(positions.begin(), positions.end());
}

bool physics_bullet::StepWorld(btDiscreteDynamicsWorld& world, btScalar dt, bool allowShortcut) {
    bool awake = !allowShortcut;
    const btAlignedObjectArray<btRigidBody*>& bodies = world.getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size() && !awake; ++i) awake = bodies[i]->isActive();
    if (awake) {
        world.stepSimulation(dt, 0);
        return true;
    }
    // What Bullet's step does with nothing awake: the dispatch settings of a step, collision
    // detection, and the forces cleared.
    btDispatcherInfo& info = world.getDispatchInfo();
    info.m_timeStep = dt;
    info.m_stepCount = 0;
    info.m_debugDraw = world.getDebugDrawer();
    world.performDiscreteCollisionDetection();
    world.clearForces();
    return false;
}

void PhysicsWorld::FixedStep(float dt) {
    WorldState& st = *state_;
    if (st.stepping) {
        if (!st.warnedReentry) {
            Log::Warning("PhysicsWorld::FixedStep called from a physics callback; ignored");
            st.warnedReentry = true;
        }
        return;
    }
    if (!(dt > 0.0f)) return;
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{st.stepping};
    st.stepping = true;
    SyncPlacements(true, dt);
    MarkAwake();
    StepWorld(st.world, static_cast<btScalar>(dt));
    WriteBack();
    std::vector<StepEvent> events;
    GatherEvents(events);
    // Delivered after the step is over: handlers may change the world freely.
    for (const StepEvent& e : events) {
        Deliver(e, e.a, e.b, e.velocityA, e.velocityB);
        Deliver(e, e.b, e.a, e.velocityB, e.velocityA);
    }
}

}  // namespace engine
