#pragma once
// Templates are named factories that build an object tree (what an editor would keep as
// prefabs). Instantiating one builds a fresh, independent copy; Awake/OnEnable of its
// components run once the whole tree exists. The registrations belong to the current engine
// (see Context).
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/World.h"

namespace engine {

class Templates {
  public:
    using Factory = std::function<GameObject&()>;
    static void Register(std::string name, Factory factory);
    static bool Has(std::string_view name);
    static std::vector<std::string> Names();
    // Throws std::out_of_range naming the template when it is unknown.
    static GameObject& Instantiate(std::string_view name, Transform* parent = nullptr);
    static GameObject& Instantiate(std::string_view name, const Vec3& position,
                                   const Quat& rotation, Transform* parent = nullptr);
    static void Clear();
};

// Builds with a factory, as a template would, without registering it.
GameObject& Instantiate(const std::function<GameObject&()>& factory, Transform* parent = nullptr);
// Independent copy of a live object tree.
GameObject& Instantiate(GameObject& original, Transform* parent = nullptr);
GameObject& Instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);

}  // namespace engine
