/*
 * Delivers an application notice in two passes: first it walks the active objects and collects
 * weak references to their components, then it calls the handler on each one that is still there.
 * Splitting the passes keeps handlers from changing the lists being walked.
 */
#include "engine/scene/AppEvents.h"

#include <exception>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

template <class Fn>
void SendToActive(World& world, const char* what, Fn&& fn) {
    std::vector<Ref<Component>> targets;
    std::vector<GameObject*> roots = world.RootObjects();
    // Depth first, in sibling order.
    std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
    // Roots A and B are stacked as B, A, so A pops first; its children then go on top and are
    // visited before B.
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        // Skipping an object also skips its subtree, since its children are never pushed.
        if (!go->activeSelf() || go->destroyed()) continue;
        for (const auto& c : go->components()) targets.emplace_back(c.get());
        const auto& kids = go->transform().children();
        for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back(&(*k)->gameObject());
    }
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.get();
        // Checked again just before the call, because an earlier handler may have destroyed this
        // target.
        if (!c || c->gameObject().destroyed()) continue;
        try {
            fn(*c);
        } catch (const std::exception& e) {
            Log::Error(std::string(what) + " handler on '" + c->gameObject().name +
                       "' failed: " + e.what());
        }
    }
}

}  // namespace

void SendApplicationPause(World& world, bool paused) {
    SendToActive(world, "OnApplicationPause",
                 [paused](Component& c) { c.OnApplicationPause(paused); });
}

void SendApplicationQuit(World& world) {
    SendToActive(world, "OnApplicationQuit", [](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace engine
