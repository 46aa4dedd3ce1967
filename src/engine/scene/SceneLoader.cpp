/*
 * Maps indices to scenes and steps asynchronous loads towards a switch. TakeDueSwitch hands out
 * the due index and forgets it. TakeCompletedBy then removes the operations this switch fulfils,
 * and the caller keeps them for Finish.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

void SceneLoader::Register(int index, std::string name, Builder builder) {
    scenes_[index] = {std::move(name), std::move(builder)};
}

std::string SceneLoader::NameOf(int index) const {
    auto it = scenes_.find(index);
    return it == scenes_.end() ? std::string() : it->second.name;
}

const SceneLoader::Builder* SceneLoader::BuilderOf(int index) const {
    auto it = scenes_.find(index);
    return it == scenes_.end() ? nullptr : &it->second.builder;
}

std::shared_ptr<AsyncOperation> SceneLoader::RequestAsync(int index) {
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = index;
    if (!Has(index)) {
        Log::Error("scene " + std::to_string(index) + " is not registered");
        op->done_ = true;
        return op;
    }
    asyncLoads_.push_back(op);
    return op;
}

int SceneLoader::TakeDueSwitch() {
    for (auto& op : asyncLoads_) {
        if (op->done_) continue;
        // Progress reads 0.3, 0.6, then 0.9, so a load can fall due on the third call.
        op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
        // A switch already pending goes first; this load waits at 0.9 for a later call.
        if (op->progress_ >= 0.9f && op->allowSceneActivation && pending_ < 0) {
            pending_ = op->scene_;
        }
    }
    const int scene = pending_;
    pending_ = -1;
    return scene;
}

SceneLoader::Loads SceneLoader::TakeCompletedBy(int index) {
    Loads finished;
    std::erase_if(asyncLoads_, [&](const auto& op) {
        // Loads of the same scene complete together, except those still holding activation back.
        if (op->scene_ == index && (op->allowSceneActivation || op->done_)) {
            finished.push_back(op);
            return true;
        }
        return false;
    });
    return finished;
}

void SceneLoader::Finish(const Loads& loads) {
    for (const auto& op : loads) {
        op->progress_ = 1.0f;
        op->done_ = true;
    }
}

}  // namespace engine
