#include "engine/scene/Lifecycle.h"

#include <algorithm>

#include "engine/scene/ObjectRegistry.h"
#include "engine/scene/RoutineScheduler.h"

namespace engine {

// =================================================================================================
// Phase lists
// =================================================================================================

void PhaseLists::Add(Component& c) {
    for (std::size_t p = 0; p < kPhaseCount; ++p) {
        if (!(c.phases_ & PhaseBit(static_cast<Phase>(p))) || c.listIndex_[p] >= 0) continue;
        auto& list = lists_[p];
        c.listIndex_[p] = static_cast<int>(list.size());
        list.push_back(&c);
    }
}

void PhaseLists::Remove(Component& c) {
    for (std::size_t p = 0; p < kPhaseCount; ++p) {
        const int i = c.listIndex_[p];
        if (i < 0) continue;
        auto& list = lists_[p];
        if (static_cast<std::size_t>(i) + 1 == list.size()) {
            list.pop_back();
        } else {
            list[static_cast<std::size_t>(i)] = nullptr;
            ++holes_[p];
        }
        c.listIndex_[p] = -1;
    }
}

void PhaseLists::Compact() {
    for (std::size_t p = 0; p < kPhaseCount; ++p) {
        auto& list = lists_[p];
        if (holes_[p] == 0 || holes_[p] * 4 < list.size()) continue;
        std::size_t to = 0;
        for (std::size_t from = 0; from < list.size(); ++from) {
            Component* c = list[from];
            if (!c) continue;
            if (to != from) {
                list[to] = c;
                c->listIndex_[p] = static_cast<int>(to);
            }
            ++to;
        }
        list.resize(to);
        holes_[p] = 0;
    }
}

// =================================================================================================
// Construction batches
// =================================================================================================

void Lifecycle::Constructed(GameObject& go) {
    if (constructionDepth_ == 0) return;
    go.constructing_ = true;
    constructing_.push_back(&go);
}

void Lifecycle::EndConstruction() {
    if (constructionDepth_ == 0) return;
    if (--constructionDepth_ > 0) return;
    // Activation may build more objects (Awake creating children); those start a batch of
    // their own inside Attach, so this list only holds this batch.
    std::vector<GameObject*> built;
    built.swap(constructing_);
    for (GameObject* go : built) go->constructing_ = false;
    // The batch's objects usually hang under a few of them: an object whose tree an earlier
    // walk of this batch went through is not walked again (callbacks that change its state
    // since then refresh it themselves).
    const std::uint64_t batch = ++batchStamp_;
    Walk([&] {
        for (GameObject* go : built) {
            if (!go->destroyed_ && go->activationStamp_ != batch) RefreshActivationWalk(*go, batch);
        }
    });
}

// =================================================================================================
// Activation
// =================================================================================================

void Lifecycle::OnComponentAttached(Component& c) {
    if (c.owner_->constructing_) return;  // handled when the batch ends
    if (c.owner_->destroyed_) return;     // added while dying: never wakes
    const bool want = c.owner_->activeInHierarchy() && c.enabled_;
    if (want) SetOn(c, true);
}

void Lifecycle::OnComponentEnabledChanged(Component& c) {
    if (c.owner_->constructing_ || c.destroying_) return;
    SetOn(c, c.owner_->activeInHierarchy() && c.enabled_);
}

void Lifecycle::RefreshActivation(GameObject& root) {
    // An object of an open batch is switched on when the batch ends (each object built with a
    // parent comes here).
    if (root.constructing_) return;
    Walk([&] { RefreshActivationWalk(root); });
}

void Lifecycle::RefreshActivationWalk(GameObject& root, std::uint64_t batch) {
    if (root.constructing_) return;
    // Snapshot the subtree first: callbacks may re-parent or create objects.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        if (batch != 0) go->activationStamp_ = batch;
        subtree.push_back(go);
        for (auto it = go->transform_.children_.rbegin(); it != go->transform_.children_.rend();
             ++it)
            stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* go : subtree) {
        if (go->constructing_) continue;
        const bool active = go->activeInHierarchy();
        if (!active) StopRoutinesOf(*go);
        // Index loop: OnEnable may add components to this very object.
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.destroying_) continue;
            SetOn(c, active && c.enabled_);
        }
    }
}

void Lifecycle::SetOn(Component& c, bool on) {
    if (on == c.isOn_) return;
    if (on) {
        if (!c.awoken_) {
            c.awoken_ = true;
            c.Awake();
            // Awake may have switched things off again.
            if (c.destroying_ || !c.enabled_ || !c.owner_->activeInHierarchy()) return;
        }
        c.isOn_ = true;
        AddToLists(c);
        c.OnEnable();
    } else {
        c.isOn_ = false;
        RemoveFromLists(c);
        c.OnDisable();
    }
}

void Lifecycle::AddToLists(Component& c) {
    phases_.Add(c);
    if (!c.started_ && c.startIndex_ < 0) {
        c.startIndex_ = static_cast<int>(pendingStart_.size());
        pendingStart_.push_back(&c);
        ++pendingLive_;
    }
}

void Lifecycle::RemoveFromLists(Component& c) {
    phases_.Remove(c);
    if (c.startIndex_ >= 0) {
        pendingStart_[static_cast<std::size_t>(c.startIndex_)] = nullptr;
        c.startIndex_ = -1;
        --pendingLive_;
    }
}

void Lifecycle::RunPendingStarts() {
    Walk([&] { RunPendingStartsWalk(); });
}

void Lifecycle::RunPendingStartsWalk() {
    // Start may create components that need starting too; bounded so a runaway chain of
    // creations cannot hang the frame.
    for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        pendingLive_ = 0;
        for (Component* c : batch) {
            if (c) c->startIndex_ = -1;
        }
        for (Component* c : batch) {
            // Still on means still alive: destruction waits for the end of the frame.
            if (!c || c->started_ || !c->isOn_ || c->destroying_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

// =================================================================================================
// Destruction
// =================================================================================================

void Lifecycle::Destroy(GameObject& go, bool flushNow) {
    if (go.destroyed_) return;
    MarkDestroyed(go);
    destroyQueue_.push_back(go.id());
    if (flushNow) FlushWhenNoWalk();
}

void Lifecycle::Destroy(Component& c, bool flushNow) {
    if (c.destroying_) return;
    c.destroying_ = true;
    destroyQueue_.push_back(c.id());
    if (flushNow) FlushWhenNoWalk();
}

void Lifecycle::FlushWhenNoWalk() {
    if (walkDepth_ > 0) {
        flushWanted_ = true;
    } else {
        FlushDestroyed();
    }
}

void Lifecycle::DestroyLater(ObjectId target, double when) {
    delayed_.push_back({when, target});
}

void Lifecycle::QueueDue(double scaledTime) {
    if (delayed_.empty()) return;
    std::vector<Delayed> due;
    std::erase_if(delayed_, [&](const Delayed& d) {
        if (d.when <= scaledTime + 1e-9) {
            due.push_back(d);
            return true;
        }
        return false;
    });
    for (const Delayed& d : due) {
        Object* o = Object::Find(d.target);
        if (auto* go = dynamic_cast<GameObject*>(o)) {
            if (!go->destroyed_) {
                MarkDestroyed(*go);
                destroyQueue_.push_back(go->id());
            }
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            if (!c->destroying_) {
                c->destroying_ = true;
                destroyQueue_.push_back(c->id());
            }
        }
    }
}

void Lifecycle::MarkDestroyed(GameObject& go) {
    go.destroyed_ = true;
    for (Transform* child : go.transform_.children_) MarkDestroyed(child->gameObject());
}

void Lifecycle::StopRoutinesOf(const GameObject& go) {
    for (const auto& c : go.components_) routines_.StopAll(*c);
}

void Lifecycle::DestroyComponentNow(Component& c) {
    GameObject& go = *c.owner_;
    if (c.isOn_) SetOn(c, false);
    routines_.StopAll(c);
    RemoveFromLists(c);
    if (c.awoken_) c.OnDestroy();
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != go.components_.end()) go.components_.erase(it);
}

void Lifecycle::DestroyNow(GameObject& go) {
    // Children first so that a parent's OnDestroy still finds nothing half-freed above it.
    while (!go.transform_.children_.empty()) {
        DestroyNow(go.transform_.children_.back()->gameObject());
    }
    go.destroyed_ = true;
    // Index loops: a callback may still add a component to the dying object.
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        c.destroying_ = true;
        if (c.isOn_) {
            c.isOn_ = false;
            RemoveFromLists(c);
            c.OnDisable();
        }
    }
    StopRoutinesOf(go);
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        c.destroying_ = true;
        RemoveFromLists(c);
        if (c.awoken_) c.OnDestroy();
    }
    for (auto& cb : onObjectDestroyed_) cb(go);
    go.transform_.DetachFromParent();
    if (go.constructing_) std::erase(constructing_, &go);
    objects_.Remove(go);
}

void Lifecycle::FlushDestroyed() {
    flushWanted_ = false;
    // Destruction callbacks may destroy more; loop until the queue stays empty. The loop is a
    // walk of its own, so what they destroy joins the queue instead of being freed under it.
    ++walkDepth_;
    try {
        while (!destroyQueue_.empty()) {
            std::vector<ObjectId> queue;
            queue.swap(destroyQueue_);
            for (ObjectId id : queue) {
                Object* o = Object::Find(id);
                if (!o) continue;
                if (auto* go = dynamic_cast<GameObject*>(o)) {
                    DestroyNow(*go);
                } else if (auto* c = dynamic_cast<Component*>(o)) {
                    DestroyComponentNow(*c);
                }
            }
        }
    } catch (...) {
        --walkDepth_;
        throw;
    }
    --walkDepth_;
    flushWanted_ = false;
    objects_.Compact();
    phases_.Compact();
    // The start list keeps holes of components switched off before they started.
    if (pendingStart_.size() > 64 && pendingLive_ * 4 < pendingStart_.size()) {
        std::vector<Component*> live;
        for (Component* c : pendingStart_) {
            if (!c) continue;
            c->startIndex_ = static_cast<int>(live.size());
            live.push_back(c);
        }
        pendingStart_.swap(live);
    }
    if (walkDepth_ == 0 && onWalksEnded) onWalksEnded();
}

}  // namespace engine
