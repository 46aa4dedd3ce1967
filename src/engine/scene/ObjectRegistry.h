#pragma once
// The game objects of a world, in creation order. The registry owns them: removing one frees
// it. Removal is O(1) and leaves a hole that walks skip; holes are closed in one pass once they
// are a quarter of the list (or on request), so a scene switch that frees n objects costs O(n).
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

class ObjectRegistry {
  public:
    ObjectRegistry() = default;
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    GameObject& Add(std::unique_ptr<GameObject> object);
    // Frees the object; walks in progress must not continue past it.
    void Remove(GameObject& object);
    // Closes the holes if they are many (`always`: whatever their number). Not during a walk.
    void Compact(bool always = false);
    // Frees everything, last created first, without detaching children from parents.
    void Clear();

    std::size_t count() const { return count_; }
    // Every object in creation order; `fn` must not create or free objects.
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (const auto& o : objects_) {
            if (o) fn(*o);
        }
    }
    // Stops at the first object for which `fn` returns true, and returns it.
    template <class Fn>
    GameObject* FindFirst(Fn&& fn) const {
        for (const auto& o : objects_) {
            if (o && fn(*o)) return o.get();
        }
        return nullptr;
    }

  private:
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::size_t count_ = 0;
};

}  // namespace engine
