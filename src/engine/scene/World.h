#pragma once
// The world owns every game object of the running app: those of the active scene and those
// marked to survive scene loads. It runs the lifecycle (activation, Start, destruction), the
// per-phase component lists and the routines, and it loads scenes.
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
#include "engine/scene/Routine.h"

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

// Progress of an asynchronous scene load. The load reaches 0.9 and, while activation is held
// back, stays there; once allowed, the scene switches at the end of that frame and isDone turns
// true with progress 1.
class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

  private:
    friend class World;
    float progress_ = 0.0f;
    bool done_ = false;
    int scene_ = 0;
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
    std::size_t ObjectCount() const { return objects_.size(); }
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
    void StopAllRoutines(const Component& owner);
    std::size_t RoutineCount() const { return routines_.size(); }

    // ---- scenes --------------------------------------------------------------------------------
    using SceneBuilder = std::function<void()>;
    void RegisterScene(int index, std::string name, SceneBuilder builder);
    bool HasScene(int index) const { return scenes_.count(index) != 0; }
    // The switch happens at the end of the current frame (at once when no frame is running).
    void LoadScene(int index);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);
    int activeSceneIndex() const { return activeScene_; }
    std::string activeSceneName() const;
    bool inFrame = false;

    // Called back for every object before it is freed (systems drop their own references).
    std::vector<std::function<void(GameObject&)>> onObjectDestroyed;
    // Called back after a scene has been built and activated.
    std::vector<std::function<void(int)>> onSceneLoaded;

    // Internal, used by GameObject/Component.
    void RefreshActivation(GameObject& go);
    void OnComponentAttached(Component& c);
    void OnComponentEnabledChanged(Component& c);

  private:
    struct Task {
        RoutineId id;
        ObjectId owner;
        Routine::Handle handle;
        bool stopped = false;
        bool running = false;
    };
    struct Delayed {
        double when;
        ObjectId target;  // game object or component
    };
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };

    void SetOn(Component& c, bool on);
    void AddToLists(Component& c);
    void RemoveFromLists(Component& c);
    void StopRoutinesOfObject(const GameObject& go);
    void MarkDestroyed(GameObject& go);
    void DestroyNow(GameObject& go);
    void DestroyComponentNow(Component& c);
    void FlushDestroyed();
    void SwitchScene(int index);
    bool ResumeTask(Task& t);  // false when finished
    void PurgeTasks();
    template <class Fn>
    void RunPhase(int list, Fn&& fn);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> lists_[3];
    std::vector<Component*> pendingStart_;
    std::vector<GameObject*> constructing_;
    int constructionDepth_ = 0;
    std::vector<ObjectId> destroyQueue_;
    std::vector<Delayed> delayed_;
    std::vector<Task> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::map<int, SceneEntry> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> asyncLoads_;
};

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (o->destroyed() || (!includeInactive && !o->activeInHierarchy())) continue;
        for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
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
