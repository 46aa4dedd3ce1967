#pragma once
// The static `instance` of a controller there is one of per scene (a sound manager, a level
// controller). The component claims it when it wakes; it is cleared when that component goes,
// but only while it still names it, so a newer one that claimed it meanwhile keeps it. A claim
// while another one is alive (not marked for destruction) is a build mistake: it is logged as
// an error and the newer one takes the slot.
//
//   class SoundManager : public engine::Component {
//     public:
//       static inline SoundManager* instance = nullptr;
//       void Awake() override { singleton_.Claim(*this); }
//     private:
//       engine::SceneSingleton<SoundManager> singleton_{instance, "SoundManager"};
//   };
#include <string>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

template <class T>
class SceneSingleton {
  public:
    SceneSingleton(T*& slot, const char* typeName) : slot_(&slot), typeName_(typeName) {}
    // A copy (a cloned component) has claimed nothing yet.
    SceneSingleton(const SceneSingleton& other) : slot_(other.slot_), typeName_(other.typeName_) {}
    SceneSingleton& operator=(const SceneSingleton&) = delete;
    ~SceneSingleton() { Release(); }

    void Claim(T& owner) {
        T* current = *slot_;
        // One already marked for destruction is on its way out, not a second live one.
        if (current && current != &owner && !current->gameObject().destroyed()) {
            Log::Error(std::string("a second ") + typeName_ + " is alive: \"" +
                       owner.gameObject().name + "\" replaces \"" + current->gameObject().name +
                       "\" as " + typeName_ + "::instance");
        }
        *slot_ = &owner;
        owner_ = &owner;
    }
    // Also done on destruction; clears the slot only if it still names the owner.
    void Release() {
        if (owner_ && *slot_ == owner_) *slot_ = nullptr;
        owner_ = nullptr;
    }
    bool holdsSlot() const { return owner_ && *slot_ == owner_; }

  private:
    T** slot_;
    const char* typeName_;
    T* owner_ = nullptr;
};

}  // namespace engine
