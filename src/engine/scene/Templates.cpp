/*
 * Builds objects from named factories or by cloning. The factories belong to the current Context,
 * so switching it switches the set of names. Instantiating by name looks the factory up and passes
 * it to the free Instantiate, which runs it between BeginConstruction and EndConstruction.
 */
#include "engine/scene/Templates.h"

#include <stdexcept>

#include "engine/base/Context.h"

namespace engine {
namespace {
// The current engine's templates.
struct TemplateRegistry {
    // The transparent comparator lets find take a string_view without building a std::string.
    std::map<std::string, Templates::Factory, std::less<>> factories;
};

std::map<std::string, Templates::Factory, std::less<>>& Registry() {
    return Context::Current().Get<TemplateRegistry>().factories;
}
}  // namespace

void Templates::Register(std::string name, Factory factory) {
    // Registering a name again replaces its factory.
    Registry()[std::move(name)] = std::move(factory);
}

bool Templates::Has(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

std::vector<std::string> Templates::Names() {
    std::vector<std::string> out;
    // Map order, so the names come out sorted.
    for (const auto& [k, v] : Registry()) out.push_back(k);
    return out;
}

void Templates::Clear() {
    Registry().clear();
}

GameObject& Instantiate(const std::function<GameObject&()>& factory, Transform* parent) {
    World& w = World::Current();
    w.BeginConstruction();
    GameObject* root = nullptr;
    // A factory that throws must still close the batch, or BeginConstruction would be left without
    // its EndConstruction.
    try {
        root = &factory();
        if (parent) root->transform().SetParent(parent, false);
    } catch (...) {
        w.EndConstruction();
        throw;
    }
    w.EndConstruction();
    return *root;
}

GameObject& Templates::Instantiate(std::string_view name, Transform* parent) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        throw std::out_of_range("unknown template \"" + std::string(name) + "\"");
    }
    // The qualifier is needed: a plain Instantiate would find the class's own overloads and hide
    // the free function.
    return engine::Instantiate(it->second, parent);
}

GameObject& Templates::Instantiate(std::string_view name, const Vec3& position,
                                   const Quat& rotation, Transform* parent) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        throw std::out_of_range("unknown template \"" + std::string(name) + "\"");
    }
    // Placed inside the batch, so Awake already sees the final position.
    const Factory& factory = it->second;
    return engine::Instantiate(
        [&]() -> GameObject& {
            GameObject& root = factory();
            // Attached here, before placement; the outer call gets a null parent and so does not
            // attach it again.
            if (parent) root.transform().SetParent(parent, false);
            root.transform().SetPosition(position);
            root.transform().SetRotation(rotation);
            return root;
        },
        nullptr);
}

GameObject& Instantiate(GameObject& original, Transform* parent) {
    return World::Current().Clone(original, parent);
}

GameObject& Instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
    GameObject& copy = World::Current().Clone(original, parent);
    // Set after cloning, so these values replace whatever placement Clone gave the copy.
    copy.transform().SetPosition(position);
    copy.transform().SetRotation(rotation);
    return copy;
}

}  // namespace engine
