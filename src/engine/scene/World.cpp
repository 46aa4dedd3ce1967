#include "engine/scene/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/base/Time.h"

namespace engine {
namespace {
World* g_current = nullptr;
constexpr unsigned kPhaseBit[3] = {kPhaseUpdate, kPhaseFixedUpdate, kPhaseLateUpdate};
}  // namespace

World::World() {
    g_current = this;
}

World::~World() {
    // Tear down without callbacks into a half-destroyed world: stop routines, then free objects.
    for (Task& t : routines_) {
        if (t.handle) t.handle.destroy();
    }
    routines_.clear();
    for (auto& o : objects_) {
        o->transform_.parent_ = nullptr;
        o->transform_.children_.clear();
    }
    objects_.clear();
    if (g_current == this) g_current = nullptr;
}

World& World::Current() {
    if (!g_current) throw std::logic_error("no engine world exists");
    return *g_current;
}

bool World::HasCurrent() {
    return g_current != nullptr;
}

// =================================================================================================
// Objects
// =================================================================================================

GameObject& World::CreateObject(std::string name, Transform* parent) {
    auto go = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *go;
    objects_.push_back(std::move(go));
    if (parent) ref.transform_.SetParent(parent, false);
    if (constructionDepth_ > 0) {
        ref.constructing_ = true;
        constructing_.push_back(&ref);
    }
    return ref;
}

void World::BeginConstruction() {
    ++constructionDepth_;
}

void World::EndConstruction() {
    if (constructionDepth_ == 0) return;
    if (--constructionDepth_ > 0) return;
    // Activation may build more objects (Awake creating children); those start a batch of
    // their own inside Attach, so this list only holds this batch.
    std::vector<GameObject*> built;
    built.swap(constructing_);
    for (GameObject* go : built) go->constructing_ = false;
    for (GameObject* go : built) {
        if (!go->destroyed_) RefreshActivation(*go);
    }
}

void World::OnComponentAttached(Component& c) {
    if (c.owner_->constructing_) return;  // handled when the batch ends
    if (c.owner_->destroyed_) return;     // added while dying: never wakes
    const bool want = c.owner_->activeInHierarchy() && c.enabled_;
    if (want) SetOn(c, true);
}

void World::OnComponentEnabledChanged(Component& c) {
    if (c.owner_->constructing_ || c.destroying_) return;
    SetOn(c, c.owner_->activeInHierarchy() && c.enabled_);
}

void World::RefreshActivation(GameObject& root) {
    if (root.constructing_) return;
    // Snapshot the subtree first: callbacks may re-parent or create objects.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        subtree.push_back(go);
        for (auto it = go->transform_.children_.rbegin(); it != go->transform_.children_.rend();
             ++it)
            stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* go : subtree) {
        if (go->constructing_) continue;
        const bool active = go->activeInHierarchy();
        if (!active) StopRoutinesOfObject(*go);
        // Index loop: OnEnable may add components to this very object.
        for (std::size_t i = 0; i < go->components_.size(); ++i) {
            Component& c = *go->components_[i];
            if (c.destroying_) continue;
            SetOn(c, active && c.enabled_);
        }
    }
}

void World::SetOn(Component& c, bool on) {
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
        if (!c.started_) pendingStart_.push_back(&c);
        c.OnEnable();
    } else {
        c.isOn_ = false;
        RemoveFromLists(c);
        c.OnDisable();
    }
}

void World::AddToLists(Component& c) {
    for (int p = 0; p < 3; ++p) {
        if (!(c.phases_ & kPhaseBit[p]) || c.listIndex_[p] >= 0) continue;
        auto& list = lists_[p];
        c.listIndex_[p] = static_cast<int>(list.size());
        list.push_back(&c);
    }
}

void World::RemoveFromLists(Component& c) {
    for (int p = 0; p < 3; ++p) {
        const int i = c.listIndex_[p];
        if (i < 0) continue;
        auto& list = lists_[p];
        Component* last = list.back();
        list[static_cast<std::size_t>(i)] = last;
        last->listIndex_[p] = i;
        list.pop_back();
        c.listIndex_[p] = -1;
    }
    std::erase(pendingStart_, &c);
}

void World::Destroy(GameObject& go, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        delayed_.push_back({Time::timeAsDouble() + delaySeconds, go.id()});
        return;
    }
    if (go.destroyed_) return;
    MarkDestroyed(go);
    destroyQueue_.push_back(go.id());
    if (!inFrame) FlushDestroyed();
}

void World::Destroy(Component& c, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        delayed_.push_back({Time::timeAsDouble() + delaySeconds, c.id()});
        return;
    }
    if (c.destroying_) return;
    c.destroying_ = true;
    destroyQueue_.push_back(c.id());
    if (!inFrame) FlushDestroyed();
}

void World::MarkDestroyed(GameObject& go) {
    go.destroyed_ = true;
    for (Transform* child : go.transform_.children_) MarkDestroyed(child->gameObject());
}

void World::DontDestroyOnLoad(GameObject& go) {
    go.transform_.root()->gameObject().survivesLoad_ = true;
}

void World::DestroyComponentNow(Component& c) {
    GameObject& go = *c.owner_;
    if (c.isOn_) SetOn(c, false);
    StopAllRoutines(c);
    RemoveFromLists(c);
    if (c.awoken_) c.OnDestroy();
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != go.components_.end()) go.components_.erase(it);
}

void World::DestroyNow(GameObject& go) {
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
    StopRoutinesOfObject(go);
    for (std::size_t i = 0; i < go.components_.size(); ++i) {
        Component& c = *go.components_[i];
        c.destroying_ = true;
        RemoveFromLists(c);
        if (c.awoken_) c.OnDestroy();
    }
    for (auto& cb : onObjectDestroyed) cb(go);
    go.transform_.DetachFromParent();
    std::erase_if(constructing_, [&](GameObject* p) { return p == &go; });
    auto it = std::find_if(objects_.begin(), objects_.end(),
                           [&](const auto& p) { return p.get() == &go; });
    if (it != objects_.end()) objects_.erase(it);
}

void World::FlushDestroyed() {
    // Destruction callbacks may destroy more; loop until the queue stays empty.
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
    PurgeTasks();
}

GameObject* World::Find(std::string_view name) const {
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->name == name && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->destroyed_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    }
    return out;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_) {
        if (!o->transform_.parent_) out.push_back(o.get());
    }
    return out;
}

std::vector<const GameObject*> World::AllObjects() const {
    std::vector<const GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_) out.push_back(o.get());
    return out;
}

GameObject& World::Clone(GameObject& original, Transform* parent) {
    CloneMap map;
    std::vector<std::pair<GameObject*, GameObject*>> pairs;
    BeginConstruction();
    // Recursive copy of the tree, remembering each pair for the reference fix-up.
    std::function<GameObject&(GameObject&, Transform*)> copy = [&](GameObject& src,
                                                                   Transform* p) -> GameObject& {
        GameObject& dst = CreateObject(src.name, nullptr);
        dst.tag = src.tag;
        dst.layer = src.layer;
        dst.activeSelf_ = src.activeSelf_;
        if (p) dst.transform_.SetParent(p, false);
        dst.transform_.localPosition_ = src.transform_.localPosition_;
        dst.transform_.localRotation_ = src.transform_.localRotation_;
        dst.transform_.localScale_ = src.transform_.localScale_;
        map.Add(src, dst);
        map.Add(src.transform_, dst.transform_);
        pairs.emplace_back(&src, &dst);
        for (const auto& c : src.components_) {
            if (c->destroying_ || !c->clone_) continue;
            std::unique_ptr<Component> cc = c->clone_(*c);
            if (!cc) {
                Log::Warning("component of " + src.name + " cannot be copied; clone skips it");
                continue;
            }
            Component& added = dst.Attach(std::move(cc), c->phases_, c->clone_);
            map.Add(*c, added);
        }
        for (Transform* child : src.transform_.children_)
            copy(child->gameObject(), &dst.transform_);
        return dst;
    };
    GameObject& root = copy(original, nullptr);
    if (parent) {
        root.transform_.SetParent(parent, false);
    } else {
        root.transform_.SetPosition(original.transform_.position());
        root.transform_.SetRotation(original.transform_.rotation());
    }
    for (auto& [src, dst] : pairs) {
        for (auto& c : dst->components_) c->OnCloned(map);
    }
    EndConstruction();
    return root;
}

// =================================================================================================
// Phases
// =================================================================================================

void World::RunPendingStarts() {
    // Start may create components that need starting too; bounded so a runaway chain of
    // creations cannot hang the frame.
    for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
        std::vector<Component*> batch;
        batch.swap(pendingStart_);
        for (Component* c : batch) {
            if (c->started_ || !c->isOn_ || c->destroying_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

template <class Fn>
void World::RunPhase(int list, Fn&& fn) {
    const std::vector<Component*> snapshot = lists_[list];
    for (Component* c : snapshot) {
        // Still in the list means still on; objects are freed only at the end of the frame.
        if (c->listIndex_[list] < 0 || !c->isOn_ || !c->started_) continue;
        fn(*c);
    }
}

void World::RunFixedUpdate() {
    RunPhase(1, [](Component& c) { c.FixedUpdate(); });
}

void World::RunUpdate() {
    RunPendingStarts();
    RunPhase(0, [](Component& c) { c.Update(); });
}

void World::RunLateUpdate() {
    RunPhase(2, [](Component& c) { c.LateUpdate(); });
}

void World::EndOfFrame(double scaledTime) {
    // Delayed destruction whose time has come.
    if (!delayed_.empty()) {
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
    FlushDestroyed();

    // Asynchronous loads creep towards 0.9 over a few frames, then wait for activation.
    for (auto& op : asyncLoads_) {
        if (op->done_) continue;
        op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
        if (op->progress_ >= 0.9f && op->allowSceneActivation && pendingScene_ < 0) {
            pendingScene_ = op->scene_;
        }
    }
    if (pendingScene_ >= 0) {
        const int scene = pendingScene_;
        pendingScene_ = -1;
        std::vector<std::shared_ptr<AsyncOperation>> finished;
        std::erase_if(asyncLoads_, [&](const auto& op) {
            if (op->scene_ == scene && (op->allowSceneActivation || op->done_)) {
                finished.push_back(op);
                return true;
            }
            return false;
        });
        SwitchScene(scene);
        for (auto& op : finished) {
            op->progress_ = 1.0f;
            op->done_ = true;
        }
    }
}

// =================================================================================================
// Scenes
// =================================================================================================

void World::RegisterScene(int index, std::string name, SceneBuilder builder) {
    scenes_[index] = {std::move(name), std::move(builder)};
}

std::string World::activeSceneName() const {
    auto it = scenes_.find(activeScene_);
    return it == scenes_.end() ? std::string() : it->second.name;
}

void World::LoadScene(int index) {
    if (!HasScene(index)) {
        Log::Error("scene " + std::to_string(index) + " is not registered");
        return;
    }
    if (inFrame) {
        pendingScene_ = index;
    } else {
        SwitchScene(index);
    }
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = index;
    if (!HasScene(index)) {
        Log::Error("scene " + std::to_string(index) + " is not registered");
        op->done_ = true;
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

void World::SwitchScene(int index) {
    // Everything not marked to survive goes, with its callbacks, before the new scene is built.
    std::vector<ObjectId> doomed;
    for (const auto& o : objects_) {
        if (!o->transform_.parent_ && !o->survivesLoad_) doomed.push_back(o->id());
    }
    for (ObjectId id : doomed) {
        if (auto* go = static_cast<GameObject*>(Object::Find(id))) {
            MarkDestroyed(*go);
            destroyQueue_.push_back(id);
        }
    }
    FlushDestroyed();
    activeScene_ = index;
    auto it = scenes_.find(index);
    if (it == scenes_.end()) return;
    BeginConstruction();
    try {
        it->second.builder();
    } catch (const std::exception& e) {
        Log::Error("building scene " + it->second.name + " failed: " + e.what());
    }
    EndConstruction();
    for (auto& cb : onSceneLoaded) cb(index);
}

// =================================================================================================
// Routines
// =================================================================================================

RoutineId World::StartRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.gameObject().activeInHierarchy() || owner.destroying_) {
        Log::Warning("routine not started: " + owner.gameObject().name + " is inactive");
        return {};
    }
    Task t{RoutineId{nextRoutineId_++}, owner.id(), routine.release()};
    routines_.push_back(t);
    // Runs at once up to its first wait, like the engines game code is written for.
    const std::size_t index = routines_.size() - 1;
    const RoutineId id = t.id;
    if (!ResumeTask(routines_[index])) {
        // Finished in its first segment; the vector may have grown meanwhile: find it again.
        for (Task& task : routines_) {
            if (task.id == id) task.stopped = true;
        }
    }
    PurgeTasks();
    return id;
}

void World::StopRoutine(Component& owner, RoutineId id) {
    for (Task& t : routines_) {
        if (t.id == id && t.owner == owner.id()) t.stopped = true;
    }
}

void World::StopAllRoutines(const Component& owner) {
    for (Task& t : routines_) {
        if (t.owner == owner.id()) t.stopped = true;
    }
}

void World::StopRoutinesOfObject(const GameObject& go) {
    for (const auto& c : go.components_) StopAllRoutines(*c);
}

bool World::ResumeTask(Task& task) {
    // Resume the innermost awaited routine; when it ends, carry on in its parent.
    Routine::Handle leaf = task.handle;
    while (leaf.promise().child) leaf = leaf.promise().child;
    task.running = true;
    const RoutineId id = task.id;
    Routine::Handle root = task.handle;
    leaf.resume();
    while (leaf.done() && leaf != root) {
        Routine::Handle parent = leaf.promise().parent;
        parent.promise().child = {};
        parent.resume();  // the parent's awaiter frees the finished child
        leaf = parent;
        while (!leaf.done() && leaf.promise().child) leaf = leaf.promise().child;
        if (!leaf.done()) break;
    }
    // `task` may have moved if a callback started routines; look it up by id.
    for (Task& t : routines_) {
        if (t.id == id) {
            t.running = false;
            if (root.done()) {
                if (root.promise().error) {
                    try {
                        std::rethrow_exception(root.promise().error);
                    } catch (const std::exception& e) {
                        Log::Error(std::string("routine failed: ") + e.what());
                    } catch (...) {
                        Log::Error("routine failed");
                    }
                }
                t.stopped = true;
                return false;
            }
            return true;
        }
    }
    return !root.done();
}

void World::RunRoutines() {
    const double now = Time::timeAsDouble();
    const double real = Time::realtimeAsDouble();
    std::vector<RoutineId> ids;
    ids.reserve(routines_.size());
    for (const Task& t : routines_) ids.push_back(t.id);
    for (RoutineId id : ids) {
        Task* task = nullptr;
        for (Task& t : routines_) {
            if (t.id == id) {
                task = &t;
                break;
            }
        }
        if (!task || task->stopped) continue;
        Routine::Handle leaf = task->handle;
        while (leaf.promise().child) leaf = leaf.promise().child;
        RoutineWait& w = leaf.promise().wait;
        bool ready = false;
        switch (w.kind) {
            case RoutineWait::Kind::None:
            case RoutineWait::Kind::NextFrame:
                ready = true;
                break;
            case RoutineWait::Kind::ScaledTime:
                ready = now + 1e-9 >= w.until;
                break;
            case RoutineWait::Kind::RealTime:
                ready = real + 1e-9 >= w.until;
                break;
            case RoutineWait::Kind::Condition:
                ready = !w.condition || w.condition();
                break;
            case RoutineWait::Kind::Child:
                ready = true;
                break;
        }
        if (!ready) continue;
        // The condition may have stopped this routine or started others.
        task = nullptr;
        for (Task& t : routines_) {
            if (t.id == id) task = &t;
        }
        if (!task || task->stopped) continue;
        w.kind = RoutineWait::Kind::None;
        ResumeTask(*task);
    }
    PurgeTasks();
}

void World::PurgeTasks() {
    std::erase_if(routines_, [](Task& t) {
        if (!t.stopped || t.running) return false;
        if (t.handle) t.handle.destroy();
        return true;
    });
}

}  // namespace engine
