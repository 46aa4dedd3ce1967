#pragma once
// The live set of one kind of render component: those that are enabled on an active object,
// in the order they were switched on. The renderer walks these lists instead of the whole
// world. Components join in OnEnable and leave in OnDisable or their destructor (a world torn
// down skips OnDisable).
#include <algorithm>
#include <vector>

namespace engine {

template <class T>
class RenderList {
  public:
    static const std::vector<T*>& Active() { return Items(); }

  protected:
    RenderList() = default;
    // A copy (a clone) starts outside the list until the engine switches it on.
    RenderList(const RenderList&) {}
    RenderList& operator=(const RenderList&) = delete;
    ~RenderList() { Leave(); }

    void Join(T* self) {
        if (listed_) return;
        Items().push_back(self);
        listed_ = self;
    }
    // Safe from the destructor: the pointer was kept when joining, no downcast happens here.
    void Leave() {
        if (!listed_) return;
        auto& items = Items();
        auto it = std::find(items.begin(), items.end(), listed_);
        if (it != items.end()) items.erase(it);
        listed_ = nullptr;
    }

  private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
    T* listed_ = nullptr;
};

}  // namespace engine
