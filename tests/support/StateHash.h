#pragma once
// A digest of everything a replay should reproduce: every object's name, activity, tag, layer,
// placement (to 1e-3) and component count, in creation order, plus the saved preferences.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/PreferenceDump.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/World.h"

namespace testing_support {

class StateHash {
  public:
    void Add(std::string_view s) {
        for (unsigned char c : s) Byte(c);
        Byte(0xff);
    }
    void Add(long long v) { Add(std::to_string(v)); }
    void Add(float v) {
        Add(static_cast<long long>(std::llround(static_cast<double>(v) * 1000.0)));
    }
    std::uint64_t value() const { return h_; }

  private:
    void Byte(unsigned char c) {
        h_ ^= c;
        h_ *= 0x100000001b3ULL;  // FNV-1a
    }
    std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

inline std::uint64_t HashWorld(const engine::World& world) {
    StateHash h;
    for (const engine::GameObject* go : world.AllObjects()) {
        h.Add(go->name);
        h.Add(go->tag);
        h.Add(static_cast<long long>(go->layer));
        h.Add(static_cast<long long>(go->activeInHierarchy()));
        const engine::Vec3 p = go->transform().position();
        h.Add(p.x);
        h.Add(p.y);
        h.Add(p.z);
        const engine::Vec3 s = go->transform().lossyScale();
        h.Add(s.x);
        h.Add(s.y);
        h.Add(s.z);
        h.Add(static_cast<long long>(go->components().size()));
    }
    h.Add(DumpPreferences(engine::PlayerPrefs::Store()));
    return h.value();
}

}  // namespace testing_support
