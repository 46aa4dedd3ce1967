#pragma once
// A world written out one line per object (name, activity, tag, layer, placement to 1e-3 and
// component count, in creation order) and the saved preferences after them: two runs that
// should match compare line by line, so a difference names the object it is in.
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/PreferenceDump.h"
#include "engine/prefs/Preferences.h"
#include "engine/scene/World.h"

namespace testing_support {

inline std::vector<std::string> DescribeWorld(const engine::World& world) {
    std::vector<std::string> lines;
    auto mm = [](float v) { return std::to_string(std::llround(static_cast<double>(v) * 1000.0)); };
    for (const engine::GameObject* go : world.AllObjects()) {
        const engine::Vec3 p = go->transform().position();
        const engine::Vec3 s = go->transform().lossyScale();
        lines.push_back(go->name + (go->activeInHierarchy() ? " on" : " off") + " tag " + go->tag +
                        " layer " + std::to_string(go->layer) + " at " + mm(p.x) + "," + mm(p.y) +
                        "," + mm(p.z) + " scale " + mm(s.x) + "," + mm(s.y) + "," + mm(s.z) +
                        " components " + std::to_string(go->components().size()));
    }
    std::istringstream prefs(DumpPreferences(engine::PlayerPrefs::Store()));
    for (std::string line; std::getline(prefs, line);) lines.push_back("pref " + line);
    return lines;
}

}  // namespace testing_support
