#pragma once
// The physics world: a Bullet dynamics world stepped once per fixed step of the engine, with the
// trigger and collision reports of each step delivered after it, and ray casts.
//
// It is an engine system made on first use (the first enabled collider or body, or the first
// query). Each step: transform placements of colliders without a body and of kinematic bodies
// go into Bullet, Bullet advances by exactly dt (no sub-steps, no interpolation), dynamic bodies
// write their placement back to their transforms, the touching pairs are compared with those of
// the step before, and enter/exit reports go to every enabled component of both objects.
//
// Reports are raised for every touching pair of colliders, two colliders without a body
// included: the game moves objects by their transforms and expects their events. A pair
// involving a trigger touches when the shapes overlap; two solid colliders touch within
// kContactOffset. A pair whose collider leaves the world (switched off, removed, destroyed)
// ends without an exit report; switched on again it enters anew.
//
// The collision matrix keeps pairs of layers apart: colliders of two such layers neither
// collide nor trigger (ray casts are not affected; they have their layer mask). A change of the
// matrix, or of an object's layer, counts from the next step; a pair it parts ends as if the
// two had moved apart (a trigger pair reports its exit).
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

namespace physics_bullet {
struct WorldState;
struct StepEvent;
class BodyState;
}  // namespace physics_bullet

// Layers are the numbers 0..31 of GameObject::layer; masks have bit n for layer n. Objects on a
// layer outside 0..31 match no mask, so ray casts never hit them.
class LayerMask {
  public:
    static constexpr unsigned kAll = 0xFFFFFFFFu;
    static constexpr unsigned Bit(int layer) {
        return layer >= 0 && layer < 32 ? 1u << static_cast<unsigned>(layer) : 0u;
    }
    static unsigned GetMask(std::initializer_list<int> layers);
    // By names from the layer table; unknown names are logged and add nothing.
    static unsigned GetMask(std::initializer_list<std::string_view> names);
    // The name table (the current engine's) starts with "Default" (0), "TransparentFX" (1),
    // "Ignore Raycast" (2), "Water" (4) and "UI" (5); the game may name the others.
    static void SetLayerName(int layer, std::string name);
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);      // empty when unnamed
};

struct Ray {
    Ray() = default;
    // The direction is normalised (a zero direction stays zero and hits nothing).
    Ray(const Vec3& o, const Vec3& d);
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
    Vec3 origin{0, 0, 0};
    Vec3 direction{0, 0, 1};
};

// The pointers are valid for the rest of the frame at most; keep a Ref to hold on to them.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or null
    Transform* transform = nullptr;  // of the collider's object
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 0, 0};
    float distance = 0.0f;
};

class PhysicsWorld final : public EngineSystem {
  public:
    // Two solid colliders closer than this count as touching.
    static constexpr float kContactOffset = 0.01f;
    // Rays longer than this are shortened to it.
    static constexpr float kMaxRayDistance = 100000.0f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The current engine's physics world, made on first use.
    static PhysicsWorld& Get();
    // The current engine's physics world if it exists already.
    static PhysicsWorld* Find();

    int order() const override { return -100; }
    // One Bullet step of exactly dt, then the reports of that step. Not re-entrant: a report
    // handler that asks for another step is ignored with a warning.
    void FixedStep(float dt) override;

    Vec3 gravity() const;
    void SetGravity(const Vec3& g);

    // ---- collision matrix (every pair of layers touches until told otherwise) -----------------
    // Layers 0..31; others are refused with an error. A layer may ignore itself.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;
    // By names from the layer table; unknown names are refused with an error.
    void IgnoreLayerCollision(std::string_view layer1, std::string_view layer2, bool ignore = true);

    // The closest collider along the ray within maxDistance whose object's layer is in the mask,
    // triggers only with hitTriggers. Placements are brought up to date first, so objects moved
    // since the last step are found where they are now. A ray starting inside a collider does
    // not hit that collider.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 unsigned layerMask = LayerMask::kAll, bool hitTriggers = true);
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                 unsigned layerMask = LayerMask::kAll, bool hitTriggers = true);

    // Pushes the transform placements of colliders and bodies into Bullet now (every step and
    // every query does it anyway).
    void SyncTransforms();

    // Collision objects in the Bullet world (standalone colliders plus bodies).
    std::size_t objectCount() const;
    // Touching pairs found by the last step.
    std::size_t touchingPairCount() const;

  private:
    friend class Collider;
    friend class Rigidbody;

    // Brings the Bullet objects of one game object in line with its components: which
    // colliders are in, standalone or part of the enabled body, and the body itself.
    void Refresh(GameObject& go);
    // A collider's shape settings changed, or its trigger flag.
    void ColliderChanged(Collider& c);
    // A body's mass, kinematic flag, gravity or constraints changed.
    void BodySettingsChanged(Rigidbody& rb);
    // Destructor paths: free the Bullet objects without touching the game object.
    void Forget(Collider& c);
    void Forget(Rigidbody& rb);

    void PurgePairs(const Collider& c);
    void AddProxy(Collider& c);
    void RemoveProxy(Collider& c);
    void BuildCompound(physics_bullet::BodyState& s, const Rigidbody& rb,
                       std::vector<Ref<Collider>> parts);
    void AddBody(Rigidbody& rb, std::vector<Ref<Collider>> parts);
    void RebuildBody(Rigidbody& rb, std::vector<Ref<Collider>> parts);
    void RemoveBody(Rigidbody& rb);
    void ApplyBodySettings(Rigidbody& rb, bool inWorld);
    void SyncPlacements(bool forStep, float dt);
    // Takes the Bullet objects of these layers out and puts them back, so that the pair filter
    // is asked again about everything they overlap.
    void Refilter(unsigned layerBits);
    void Rejoin(Collider& c);
    void Rejoin(Rigidbody& rb);
    void WriteBack();
    // Notes the colliders whose pairs the coming step looks at again.
    void MarkAwake();
    void GatherEvents(std::vector<physics_bullet::StepEvent>& events);

    std::unique_ptr<physics_bullet::WorldState> state_;
};

// Static access to the current engine's physics world, in the style game code expects.
class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                        RaycastHit& hit, unsigned layerMask = LayerMask::kAll,
                        bool hitTriggers = true);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        unsigned layerMask = LayerMask::kAll, bool hitTriggers = true);
    static bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit,
                        unsigned layerMask = LayerMask::kAll, bool hitTriggers = true);
    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    static void SyncTransforms();
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static void IgnoreLayerCollision(std::string_view layer1, std::string_view layer2,
                                     bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
};

}  // namespace engine
