/*
 * Keeps every stored object's registryIndex_ equal to its slot in objects_, which lets Remove find
 * that slot without a search and obliges Compact to renumber the survivors as it slides them down.
 */
#include "engine/scene/ObjectRegistry.h"

namespace engine {

GameObject& ObjectRegistry::Add(std::unique_ptr<GameObject> object) {
    GameObject& ref = *object;
    ref.registryIndex_ = objects_.size();
    objects_.push_back(std::move(object));
    ++count_;
    return ref;
}

void ObjectRegistry::Remove(GameObject& object) {
    const std::size_t i = object.registryIndex_;
    if (i >= objects_.size() || objects_[i].get() != &object) return;
    --count_;
    objects_[i].reset();
}

void ObjectRegistry::Compact(bool always) {
    const std::size_t holes = objects_.size() - count_;
    // With 8 slots, one hole gives 4 < 8 and returns; two give 8 < 8, which is false, so the pass
    // runs.
    if (holes == 0 || (!always && holes * 4 < objects_.size())) return;
    std::size_t to = 0;
    for (std::size_t from = 0; from < objects_.size(); ++from) {
        if (!objects_[from]) continue;
        objects_[from]->registryIndex_ = to;
        if (to != from) objects_[to] = std::move(objects_[from]);
        ++to;
    }
    objects_.resize(to);
}

void ObjectRegistry::Clear() {
    while (!objects_.empty()) objects_.pop_back();
    count_ = 0;
}

}  // namespace engine
