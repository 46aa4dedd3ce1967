#pragma once
// Scenes by index: their builders, the switch a load asks for, and asynchronous loads. The
// switch itself (tearing down and building) is the world's; the loader says when it is due.
//
// An asynchronous load's progress is made up: it creeps towards 0.9 by 0.3 a frame and stays
// there while activation is held back; once allowed, the scene switches at the end of that
// frame and the operation reads done with progress 1.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AsyncOperation {
  public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;

  private:
    friend class SceneLoader;
    float progress_ = 0.0f;
    bool done_ = false;
    int scene_ = 0;
};

class SceneLoader {
  public:
    using Builder = std::function<void()>;

    void Register(int index, std::string name, Builder builder);
    bool Has(int index) const { return scenes_.count(index) != 0; }
    // Empty for an unknown index.
    std::string NameOf(int index) const;
    const Builder* BuilderOf(int index) const;

    // A switch at the end of the current frame (the last request wins).
    void Request(int index) { pending_ = index; }
    // Logs an error and returns a finished operation for an unknown index.
    std::shared_ptr<AsyncOperation> RequestAsync(int index);

    // At the end of a frame: moves the asynchronous loads on, and returns the scene to switch
    // to now, or -1.
    int TakeDueSwitch();
    using Loads = std::vector<std::shared_ptr<AsyncOperation>>;
    // Before the switch to `index`: takes the loads it completes (not those the new scene
    // starts); after the switch, Finish makes them read done.
    Loads TakeCompletedBy(int index);
    static void Finish(const Loads& loads);

  private:
    struct Entry {
        std::string name;
        Builder builder;
    };
    std::map<int, Entry> scenes_;
    int pending_ = -1;
    Loads asyncLoads_;
};

}  // namespace engine
