/*
 * Ties object storage, lifecycle, routines and scene loading together, passing most calls on to
 * the part concerned and doing tree copies and scene switches itself. The inFrame flag decides the
 * timing: inside a frame, destruction and scene switches wait for EndOfFrame, outside one they
 * happen at once unless a walk or another switch is running. Such a held switch sits in heldScene_
 * until RunHeldSwitch picks it up. Copies and scene builds run inside a construction batch, so
 * components wake only when the whole tree is there.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Time.h"

namespace engine {
namespace {
World* g_current = nullptr;
}  // namespace

World::World() {
    g_current = this;
    lifecycle_.onWalksEnded = [this] { RunHeldSwitch(); };
}

World::~World() {
    // Tear down without callbacks into a half-destroyed world: routines first, then objects.
    routines_.Clear();
    // Parent and child links are plain pointers. They are cut in every object before the first one
    // is freed, so none can lead to a freed transform.
    objects_.ForEach([](GameObject& o) {
        o.transform_.parent_ = nullptr;
        o.transform_.children_.clear();
    });
    objects_.Clear();
    // A world created later has already taken over g_current and must keep it.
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
    GameObject& ref = objects_.Add(std::make_unique<GameObject>(std::move(name)));
    // Parented before Constructed, so the lifecycle meets the object in its final place in the
    // tree. The local placement is kept, so a new object sits at its parent's origin.
    if (parent) ref.transform_.SetParent(parent, false);
    lifecycle_.Constructed(ref);
    return ref;
}

void World::BeginConstruction() {
    lifecycle_.BeginConstruction();
}

void World::EndConstruction() {
    lifecycle_.EndConstruction();
}

void World::OnComponentAttached(Component& c) {
    lifecycle_.OnComponentAttached(c);
}

void World::OnComponentEnabledChanged(Component& c) {
    lifecycle_.OnComponentEnabledChanged(c);
}

void World::RefreshActivation(GameObject& root) {
    lifecycle_.RefreshActivation(root);
}

void World::Destroy(GameObject& go, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        // A delayed destruction is kept as an id and a due time, not as a pointer, since the
        // object may be gone by then. EndOfFrame queues it once its time has come.
        lifecycle_.DestroyLater(go.id(), Time::timeAsDouble() + delaySeconds);
        return;
    }
    lifecycle_.Destroy(go, !inFrame);
}

void World::Destroy(Component& c, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        lifecycle_.DestroyLater(c.id(), Time::timeAsDouble() + delaySeconds);
        return;
    }
    lifecycle_.Destroy(c, !inFrame);
}

void World::DontDestroyOnLoad(GameObject& go) {
    // The mark goes on the root because TearDownAndBuild checks roots only; marking a child
    // therefore keeps its whole tree.
    go.transform_.root()->gameObject().survivesLoad_ = true;
}

GameObject* World::Find(std::string_view name) const {
    return objects_.FindFirst([&](const GameObject& o) {
        // Objects awaiting destruction stay in the registry until the flush, so they have to be
        // filtered out here.
        return !o.destroyed_ && o.name == name && o.activeInHierarchy();
    });
}

GameObject* World::FindWithTag(std::string_view tag) const {
    return objects_.FindFirst([&](const GameObject& o) {
        return !o.destroyed_ && o.tag == tag && o.activeInHierarchy();
    });
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    objects_.ForEach([&](GameObject& o) {
        if (!o.destroyed_ && o.tag == tag && o.activeInHierarchy()) out.push_back(&o);
    });
    return out;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    objects_.ForEach([&](GameObject& o) {
        if (!o.transform_.parent_) out.push_back(&o);
    });
    return out;
}

std::vector<const GameObject*> World::AllObjects() const {
    std::vector<const GameObject*> out;
    out.reserve(objects_.count());
    objects_.ForEach([&](const GameObject& o) { out.push_back(&o); });
    return out;
}

// Works in three passes inside one construction batch: copy the tree and record each pair, place
// the root, then let the copied components redirect their references. Awake runs after that and
// sees the finished copy.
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
        // The local fields are written directly, so one Invalidate covers all three.
        dst.transform_.localPosition_ = src.transform_.localPosition_;
        dst.transform_.localRotation_ = src.transform_.localRotation_;
        dst.transform_.localScale_ = src.transform_.localScale_;
        dst.transform_.Invalidate();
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
            // The clone function and the phase and kind data go along, so the copy can be cloned
            // in turn.
            Component& added = dst.Attach(std::move(cc), c->phases_, c->kinds_, c->clone_);
            map.Add(*c, added);
        }
        for (Transform* child : src.transform_.children_)
            copy(child->gameObject(), &dst.transform_);
        return dst;
    };
    // The root is copied without a parent and attached afterwards. If parent lies inside the
    // original, attaching earlier would add the copy to a child list still being walked.
    GameObject& root = copy(original, nullptr);
    if (parent) {
        root.transform_.SetParent(parent, false);
    } else {
        // Without a parent the copy takes the original's world position and rotation: an original
        // at local (1,0,0) under an unrotated, unscaled parent at (10,0,0) gives a copy at
        // (11,0,0). The scale stays the local one.
        root.transform_.SetPosition(original.transform_.position());
        root.transform_.SetRotation(original.transform_.rotation());
    }
    // Done once the map is complete, as a component may refer to an object copied after it.
    // References that lead out of the tree are not in the map and keep their target.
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
    lifecycle_.RunPendingStarts();
}

void World::RunFixedUpdate() {
    lifecycle_.RunPhase(Phase::FixedUpdate, [](Component& c) { c.FixedUpdate(); });
}

void World::RunUpdate() {
    lifecycle_.RunPendingStarts();
    lifecycle_.RunPhase(Phase::Update, [](Component& c) { c.Update(); });
}

void World::RunRoutines() {
    routines_.RunDue();
}

void World::RunLateUpdate() {
    lifecycle_.RunPhase(Phase::LateUpdate, [](Component& c) { c.LateUpdate(); });
}

void World::EndOfFrame(double scaledTime) {
    // Delayed destructions that are due are queued before the flush, so they go in this same
    // frame. The scene switch comes last; a negative index means none is due.
    lifecycle_.QueueDue(scaledTime);
    lifecycle_.FlushDestroyed();
    const int scene = scenes_.TakeDueSwitch();
    if (scene >= 0) SwitchScene(scene);
}

// =================================================================================================
// Scenes
// =================================================================================================

void World::RegisterScene(int index, std::string name, SceneBuilder builder) {
    scenes_.Register(index, std::move(name), std::move(builder));
}

std::string World::activeSceneName() const {
    return scenes_.NameOf(activeScene_);
}

void World::LoadScene(int index) {
    if (!HasScene(index)) {
        Log::Error("scene " + std::to_string(index) + " is not registered");
        return;
    }
    if (inFrame) {
        scenes_.Request(index);
    } else if (switching_ || lifecycle_.walking()) {
        heldScene_ = index;
    } else {
        SwitchScene(index);
    }
}

void World::RunHeldSwitch() {
    // Called both when walks end and after a switch, so either may still be running. The request
    // then stays held, and the end of the other one calls again.
    if (heldScene_ < 0 || switching_ || lifecycle_.walking()) return;
    if (inFrame) {
        // Left over by a walk that ended in an exception: the frame's end switches.
        scenes_.Request(std::exchange(heldScene_, -1));
        return;
    }
    // The slot is emptied before switching; otherwise the RunHeldSwitch call at the end of
    // SwitchScene would find the same index and switch again without end.
    SwitchScene(std::exchange(heldScene_, -1));
}

std::shared_ptr<AsyncOperation> World::LoadSceneAsync(int index) {
    return scenes_.RequestAsync(index);
}

void World::SwitchScene(int index) {
    struct Switching {
        bool& flag;
        explicit Switching(bool& f) : flag(f) { flag = true; }
        ~Switching() { flag = false; }
    };
    {
        // The guard's scope ends before RunHeldSwitch, which would return at once with the flag
        // still set. Its destructor also clears the flag when an exception leaves the switch.
        const Switching during(switching_);
        TearDownAndBuild(index);
    }
    // A load asked for while this one was built (an Awake outside a frame) comes next.
    RunHeldSwitch();
}

void World::TearDownAndBuild(int index) {
    // Taken before the new scene is built, so Finish completes only these loads and not ones
    // requested during the build.
    const SceneLoader::Loads completed = scenes_.TakeCompletedBy(index);
    // Everything not marked to survive goes, with its callbacks, before the new scene is built.
    for (GameObject* root : RootObjects()) {
        if (!root->survivesLoad_) lifecycle_.Destroy(*root, false);
    }
    lifecycle_.FlushDestroyed();
    objects_.Compact(true);
    activeScene_ = index;
    // These callbacks get the index of the scene coming in, not of the one torn down, and
    // activeScene_ already holds it too.
    for (auto& cb : onSceneUnloaded) cb(index);
    if (const SceneBuilder* builder = scenes_.BuilderOf(index)) {
        lifecycle_.BeginConstruction();
        try {
            (*builder)();
        } catch (const std::exception& e) {
            Log::Error("building scene " + scenes_.NameOf(index) + " failed: " + e.what());
        }
        // Reached after a caught builder failure as well, which keeps the batch balanced. The
        // objects built up to that point stay and are activated, and onSceneLoaded still runs.
        lifecycle_.EndConstruction();
        for (auto& cb : onSceneLoaded) cb(index);
    }
    SceneLoader::Finish(completed);
}

// =================================================================================================
// Routines
// =================================================================================================

RoutineId World::StartRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    // An empty id is returned for an invalid routine silently, and for an inactive or dying owner
    // with a warning.
    if (!owner.gameObject().activeInHierarchy() || owner.destroying_) {
        Log::Warning("routine not started: " + owner.gameObject().name + " is inactive");
        return {};
    }
    return routines_.Start(owner, std::move(routine));
}

void World::StopRoutine(Component& owner, RoutineId id) {
    routines_.Stop(owner, id);
}

void World::StopAllRoutines(Component& owner) {
    routines_.StopAll(owner);
}

}  // namespace engine
