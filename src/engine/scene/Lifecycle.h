#pragma once
// The life of components and objects in a world: activation (Awake, OnEnable, OnDisable), the
// list waiting for Start, the per-phase lists, construction batches and destruction (at the end
// of the frame, or after a delay).
//
// Costs: switching a component on or off and destroying an object are O(1) apart from its own
// components, children and routines; a phase walk copies its list first (callbacks may change
// it) and is O(components in the phase). Nothing is freed while a walk runs.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class ObjectRegistry;
class RoutineScheduler;

// One list per phase of the components that take part in it and are switched on, in the order
// they were switched on. Removal leaves a hole (touching no other component, which matters when
// a scene switch removes thousands); holes are closed once they are a quarter of a list.
class PhaseLists {
  public:
    void Add(Component& c);
    void Remove(Component& c);
    // Not during a walk.
    void Compact();
    // Calls fn for each component of the phase, over a snapshot taken first; one switched off or
    // removed meanwhile is skipped, and only started ones run.
    template <class Fn>
    void Run(Phase phase, Fn&& fn) {
        const std::size_t p = static_cast<std::size_t>(phase);
        snapshot_ = lists_[p];
        for (Component* c : snapshot_) {
            if (!c || c->listIndex_[p] < 0 || !c->isOn_ || !c->started_) continue;
            fn(*c);
        }
    }

  private:
    std::array<std::vector<Component*>, kPhaseCount> lists_;
    std::array<std::size_t, kPhaseCount> holes_{};
    std::vector<Component*> snapshot_;
};

class Lifecycle {
  public:
    Lifecycle(ObjectRegistry& objects, RoutineScheduler& routines,
              std::vector<std::function<void(GameObject&)>>& onObjectDestroyed)
        : objects_(objects), routines_(routines), onObjectDestroyed_(onObjectDestroyed) {}

    // ---- construction batches --------------------------------------------------------------
    // Objects made between Begin and End wake only when the outermost batch ends.
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();
    void Constructed(GameObject& go);  // a new object, inside or outside a batch

    // ---- activation ------------------------------------------------------------------------
    void RefreshActivation(GameObject& root);
    void OnComponentAttached(Component& c);
    void OnComponentEnabledChanged(Component& c);

    // ---- phases ----------------------------------------------------------------------------
    void RunPendingStarts();
    template <class Fn>
    void RunPhase(Phase phase, Fn&& fn) {
        Walk([&] { phases_.Run(phase, fn); });
    }

    // ---- destruction -----------------------------------------------------------------------
    // Marks the object (and its subtree) destroyed and queues it; `flushNow` frees it at once,
    // or, while a walk over objects or components is running (activation, construction, starts,
    // a phase, a flush), as soon as the outermost walk ends: walks hold plain pointers.
    void Destroy(GameObject& go, bool flushNow);
    void Destroy(Component& c, bool flushNow);
    void DestroyLater(ObjectId target, double when);
    // Queues what is due by `scaledTime` among the delayed destructions.
    void QueueDue(double scaledTime);
    // Frees everything queued (destruction callbacks may queue more), then closes the holes.
    void FlushDestroyed();
    void StopRoutinesOf(const GameObject& go);
    // Whether a walk is running (see Destroy).
    bool walking() const { return walkDepth_ > 0; }
    // Called each time the outermost walk has ended (and what it destroyed has been freed).
    std::function<void()> onWalksEnded;

  private:
    // Runs fn as a walk (see Destroy); an exception leaves the walk too, without flushing.
    template <class Fn>
    void Walk(Fn&& fn) {
        ++walkDepth_;
        try {
            fn();
        } catch (...) {
            --walkDepth_;
            throw;
        }
        if (--walkDepth_ > 0) return;
        if (flushWanted_) {
            FlushDestroyed();  // ends with the call below
        } else if (onWalksEnded) {
            onWalksEnded();
        }
    }
    // `batch`, when not 0, marks every object of the subtree as walked for that batch.
    void RefreshActivationWalk(GameObject& root, std::uint64_t batch = 0);
    void RunPendingStartsWalk();
    void FlushWhenNoWalk();
    void SetOn(Component& c, bool on);
    void AddToLists(Component& c);
    void RemoveFromLists(Component& c);
    void MarkDestroyed(GameObject& go);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);

    struct Delayed {
        double when;
        ObjectId target;  // game object or component
    };

    ObjectRegistry& objects_;
    RoutineScheduler& routines_;
    std::vector<std::function<void(GameObject&)>>& onObjectDestroyed_;
    PhaseLists phases_;
    std::vector<Component*> pendingStart_;  // holes (nullptr) where one was removed
    std::size_t pendingLive_ = 0;
    std::vector<GameObject*> constructing_;
    int constructionDepth_ = 0;
    std::vector<ObjectId> destroyQueue_;
    int walkDepth_ = 0;
    std::uint64_t batchStamp_ = 0;  // counts the construction batches ended
    bool flushWanted_ = false;      // a flush asked for during a walk
    std::vector<Delayed> delayed_;
};

}  // namespace engine
