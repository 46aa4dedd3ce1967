#pragma once
// A named scene object with a transform and components. The world owns every game object;
// hold other objects through Ref<GameObject> (or Ref<SomeComponent>) across frames.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"

namespace engine {

class GameObject final : public Object {
  public:
    // Creates an object in the active scene (active, at the origin, optionally under a parent).
    static GameObject& Create(std::string name = "GameObject", Transform* parent = nullptr);

    explicit GameObject(std::string objectName);
    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    // From the engine's block pool (see scene/detail/BlockPool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    std::string tag = "Untagged";
    int layer = 0;
    bool CompareTag(std::string_view t) const { return tag == t; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);

    // Marked for destruction at the end of the frame (it still works until then).
    bool destroyed() const { return destroyed_; }
    bool markedForDestruction() const override { return destroyed_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // Calls fn(T&) for each component GetComponents<T> would list, in that order, without
    // building the list (for per-frame walks). fn must not add components to this object.
    template <class T, class Fn>
    void ForEachComponent(Fn&& fn) const;
    // Self first, then descendants depth first; inactive objects only with includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // Self first, then ancestors.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    void OnParentChanged();

    // Orders objects as they were created (the world's object list): a smaller value was made
    // earlier. The values change as the list closes holes; their order does not.
    std::size_t creationRank() const { return registryIndex_; }

  private:
    friend class World;
    friend class Lifecycle;
    friend class ObjectRegistry;
    friend class Component;
    Component& Attach(std::unique_ptr<Component> c, unsigned phases, unsigned kinds,
                      std::unique_ptr<Component> (*clone)(const Component&));
    // Whether a component of T may be here: false only when no component of its kind ever was.
    template <class T>
    bool MayHave() const {
        // Interfaces have no kind, and neither has a class that inherits two (ambiguous).
        if constexpr (requires { T::kComponentKind; }) {
            return (kinds_ & T::kComponentKind) == T::kComponentKind;
        } else {
            return true;
        }
    }
    // Whether this component may be a T: false only when T has a kind the component lacks (a
    // class with a kind carries its bases' kinds too), so the cast is tried only where it can
    // succeed.
    template <class T>
    static bool MayBe(const Component& c) {
        if constexpr (requires { T::kComponentKind; }) {
            return (c.kinds_ & T::kComponentKind) == T::kComponentKind;
        } else {
            return true;
        }
    }

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    unsigned kinds_ = 0;  // kind bits of every component ever attached
    bool activeSelf_ = true;
    bool destroyed_ = false;
    bool constructing_ = false;  // built inside an open construction batch
    bool survivesLoad_ = false;
    std::size_t registryIndex_ = 0;  // place in the world's object list
    // The last construction batch whose activation walk went through this object.
    std::uint64_t activationStamp_ = 0;
};

// ---- templates ---------------------------------------------------------------------------------

namespace detail {
template <class T>
unsigned PhasesOf() {
    unsigned p = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
        p |= PhaseBit(Phase::Update);
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
        p |= PhaseBit(Phase::FixedUpdate);
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
        p |= PhaseBit(Phase::LateUpdate);
    return p;
}
template <class T>
std::unique_ptr<Component> CloneAs(const Component& c) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(c));
    } else {
        return nullptr;
    }
}
}  // namespace detail

template <class T, class... Args>
T& GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from engine::Component");
    static_assert(
        requires { T::kComponentKind; },
        "a component class must not inherit two kinds: give it its own kComponentKind");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c), detail::PhasesOf<T>(), T::kComponentKind, &detail::CloneAs<T>);
    return ref;
}

template <class T>
T* GameObject::GetComponent() const {
    if (!MayHave<T>()) return nullptr;
    for (const auto& c : components_) {
        if (c->destroying_ || !MayBe<T>(*c)) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    if (!MayHave<T>()) return out;
    for (const auto& c : components_) {
        if (c->destroying_ || !MayBe<T>(*c)) continue;
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T, class Fn>
void GameObject::ForEachComponent(Fn&& fn) const {
    if (!MayHave<T>()) return;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroying_ || !MayBe<T>(*c)) continue;
        if (auto* t = dynamic_cast<T*>(c)) fn(*t);
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy()) {
        if (T* t = GetComponent<T>()) return t;
    }
    T* found = nullptr;
    // Depth first through the tree, children in sibling order.
    std::vector<const GameObject*> stack;
    for (auto it = transform_.children().rbegin(); it != transform_.children().rend(); ++it)
        stack.push_back(&(*it)->gameObject());
    while (!stack.empty() && !found) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (!includeInactive && !go->activeSelf()) continue;
        found = go->GetComponent<T>();
        for (auto it = go->transform_.children().rbegin(); it != go->transform_.children().rend();
             ++it)
            stack.push_back(&(*it)->gameObject());
    }
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* go = stack.back();
        stack.pop_back();
        if (go != this && !includeInactive && !go->activeSelf()) continue;
        for (T* t : go->GetComponents<T>()) out.push_back(t);
        for (auto it = go->transform_.children().rbegin(); it != go->transform_.children().rend();
             ++it)
            stack.push_back(&(*it)->gameObject());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (T* c = t->gameObject().GetComponent<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

// Shows or hides an object held by reference; one already destroyed, or never set, is skipped.
inline void SetShown(const Ref<GameObject>& go, bool shown) {
    if (GameObject* g = go.get()) g->SetActive(shown);
}

}  // namespace engine
