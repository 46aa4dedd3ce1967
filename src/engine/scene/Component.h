#pragma once
// Behaviour attached to a game object. Subclasses override the callbacks they need; the engine
// dispatches each phase only to the components whose class overrides that phase.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
class CloneMap;

// The per-frame phases a component can take part in; each has a list of the components whose
// class overrides it.
enum class Phase : std::uint8_t { Update, FixedUpdate, LateUpdate };
inline constexpr std::size_t kPhaseCount = 3;
constexpr unsigned PhaseBit(Phase p) {
    return 1u << static_cast<unsigned>(p);
}

// The engine classes with a kind bit (Component::kComponentKind).
namespace ComponentKind {
constexpr unsigned kRectTransform = 1u << 0;
constexpr unsigned kCanvas = 1u << 1;
constexpr unsigned kCanvasGroup = 1u << 2;
constexpr unsigned kLayoutGroup = 1u << 3;
constexpr unsigned kSelectable = 1u << 4;
constexpr unsigned kGraphic = 1u << 5;
constexpr unsigned kCollider = 1u << 6;
constexpr unsigned kRigidbody = 1u << 7;
}  // namespace ComponentKind

class Component : public Object {
  public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    // Every component class comes from the engine's block pool (see scene/detail/BlockPool.h);
    // the size is the class's own, as the destructor is virtual.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    // A disabled component gets no Update/LateUpdate/FixedUpdate; its routines keep running.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const { return isOn_; }
    // Destroyed itself or with its object (still usable until the end of the frame).
    bool markedForDestruction() const override;

    // ---- Lifecycle, in the order the engine calls them --------------------------------------
    // Once, when the object is first active after this component was added. Sibling components
    // of the same construction (template, scene build) already exist.
    virtual void Awake() {}
    // Each time the component becomes enabled on an active object (right after Awake the first
    // time).
    virtual void OnEnable() {}
    // Once, before the first Update of this component (at the start of the next frame phase).
    virtual void Start() {}
    // Before each physics step of 0.02 s.
    virtual void FixedUpdate() {}
    // Once a frame, after physics.
    virtual void Update() {}
    // Once a frame, after routines and tweens.
    virtual void LateUpdate() {}
    // When the component is disabled or its object deactivated or destroyed.
    virtual void OnDisable() {}
    // When the object or component is destroyed (end of frame, or a scene load); only if Awake ran.
    virtual void OnDestroy() {}
    // Physics callbacks, delivered after a physics step to both objects' components.
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    // App pause and resume (the desktop backend reports window minimise and restore).
    virtual void OnApplicationPause(bool /*paused*/) {}
    // Once when the app ends (window closed, Escape, the last of --frames, SIGINT or SIGTERM),
    // on the main thread after the last frame and before the world is torn down: save what must
    // survive, put back shared state. No frame follows, so routines and tweens started here
    // never run.
    virtual void OnApplicationQuit() {}
    // After a clone of a live object: rewrite references into the original tree.
    virtual void OnCloned(const CloneMap&) {}

    // ---- Routines ------------------------------------------------------------------------------
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // ---- Lookup helpers ------------------------------------------------------------------------
    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    bool CompareTag(const char* tag) const;

    // Kind bits (ComponentKind) of the engine classes that objects are searched for most: a
    // class that has one ORs its base's in; every other class inherits its base's value. An
    // object knows the kinds it ever held, so a lookup of a kind it never had costs nothing.
    static constexpr unsigned kComponentKind = 0;

  private:
    friend class GameObject;
    friend class World;
    friend class Lifecycle;
    friend class PhaseLists;
    friend class RoutineScheduler;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool isOn_ = false;  // OnEnable called and not yet OnDisable
    bool awoken_ = false;
    bool started_ = false;
    bool destroying_ = false;
    unsigned phases_ = 0;
    unsigned kinds_ = 0;
    std::array<int, kPhaseCount> listIndex_{-1, -1, -1};  // place in each phase list
    int startIndex_ = -1;                                 // place in the list waiting for Start
    std::uint32_t firstRoutine_ = 0xffffffffu;            // the scheduler's list of its routines
    std::unique_ptr<Component> (*clone_)(const Component&) = nullptr;
};

}  // namespace engine
