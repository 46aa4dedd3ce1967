#pragma once
// The world holds every game object of the running app: those of the active scene and those
// marked to survive scene loads. It is the front of four parts: the object registry
// (ObjectRegistry), the life of objects and components (Lifecycle: activation, Start, phase
// lists, destruction), the routines (RoutineScheduler) and the scenes (SceneLoader); the world
// itself switches scenes and copies object trees.
//
// Changes made from inside callbacks (creating, destroying, activating, re-parenting) are safe:
// phase walks iterate over snapshots, and destruction waits for the end of the frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/ObjectRegistry.h"
#include "engine/scene/Routine.h"
#include "engine/scene/RoutineScheduler.h"
#include "engine/scene/SceneLoader.h"

namespace engine {

// Maps objects of a cloned tree to their copies, for Component::OnCloned.
class CloneMap {
  public:
    template <class T>
    Ref<T> Map(const Ref<T>& original) const {
        auto it = map_.find(original.id().index | (std::uint64_t{original.id().generation} << 32));
        if (it == map_.end()) return original;
        return Ref<T>(static_cast<T*>(Object::Find(it->second)));
    }
    void Add(const Object& from, const Object& to) {
        map_[from.id().index | (std::uint64_t{from.id().generation} << 32)] = to.id();
    }

  private:
    std::unordered_map<std::uint64_t, ObjectId> map_;
};

class World {
  public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    // ---- objects -------------------------------------------------------------------------------
    GameObject& CreateObject(std::string name, Transform* parent);
    void Destroy(GameObject& go, float delaySeconds = 0.0f);
    void Destroy(Component& c, float delaySeconds = 0.0f);
    void DontDestroyOnLoad(GameObject& go);
    std::size_t ObjectCount() const { return objects_.count(); }
    // First active object with this name / tag (inactive ones are not found, as in engines).
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    std::vector<GameObject*> RootObjects() const;
    // Every object, in creation order (inactive ones and those awaiting destruction included).
    std::vector<const GameObject*> AllObjects() const;

    // Objects built between Begin and End get Awake/OnEnable only when the outermost batch ends,
    // so that a component's Awake sees all its siblings. Templates and scene builders use it.
    void BeginConstruction();
    void EndConstruction();

    // Deep copy of a live object tree (components copied through their copy constructors).
    GameObject& Clone(GameObject& original, Transform* parent = nullptr);

    // ---- frame phases (called by the Engine) ---------------------------------------------------
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunRoutines();
    void RunLateUpdate();
    void EndOfFrame(double scaledTime);

    // ---- routines ------------------------------------------------------------------------------
    RoutineId StartRoutine(Component& owner, Routine routine);
    void StopRoutine(Component& owner, RoutineId id);
    void StopAllRoutines(Component& owner);
    std::size_t RoutineCount() const { return routines_.Count(); }

    // ---- scenes --------------------------------------------------------------------------------
    using SceneBuilder = std::function<void()>;
    void RegisterScene(int index, std::string name, SceneBuilder builder);
    bool HasScene(int index) const { return scenes_.Has(index); }
    // The switch happens at the end of the current frame; when no frame is running, at once or,
    // while a walk over objects runs or a switch is being made, as soon as that is over (the
    // walk holds plain pointers into the old scene). The last request wins.
    void LoadScene(int index);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;
    bool inFrame = false;

    // Called back for every object before it is freed (systems drop their own references).
    std::vector<std::function<void(GameObject&)>> onObjectDestroyed;
    // Called back when a scene switch has torn down the old scene, before the new one is built
    // (the engine resets the per-scene state here).
    std::vector<std::function<void(int)>> onSceneUnloaded;
    // Called back after a scene has been built and activated.
    std::vector<std::function<void(int)>> onSceneLoaded;

    // Internal, used by GameObject/Component.
    void RefreshActivation(GameObject& go);
    void OnComponentAttached(Component& c);
    void OnComponentEnabledChanged(Component& c);

  private:
    void SwitchScene(int index);
    void TearDownAndBuild(int index);
    // Makes the switch a walk or a switch held back, once neither runs any more.
    void RunHeldSwitch();

    ObjectRegistry objects_;
    RoutineScheduler routines_;
    Lifecycle lifecycle_{objects_, routines_, onObjectDestroyed};
    SceneLoader scenes_;
    int activeScene_ = -1;
    int heldScene_ = -1;  // asked for outside a frame during a walk or a switch
    bool switching_ = false;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    T* found = nullptr;
    objects_.FindFirst([&](const GameObject& o) {
        if (o.destroyed() || (!includeInactive && !o.activeInHierarchy())) return false;
        found = o.GetComponent<T>();
        return found != nullptr;
    });
    return found;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    objects_.ForEach([&](const GameObject& o) {
        if (o.destroyed() || (!includeInactive && !o.activeInHierarchy())) return;
        for (T* t : o.GetComponents<T>()) out.push_back(t);
    });
    return out;
}

// Free functions in the style game code expects.
inline void Destroy(GameObject& go, float delay = 0.0f) {
    World::Current().Destroy(go, delay);
}
inline void Destroy(Component& c, float delay = 0.0f) {
    World::Current().Destroy(c, delay);
}
inline void DontDestroyOnLoad(GameObject& go) {
    World::Current().DontDestroyOnLoad(go);
}

}  // namespace engine
