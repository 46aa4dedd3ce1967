/*
 * Implements objects and components as thin holders of state: a change is written to the object or
 * component first, and the current World is then told so that it can work out the consequences.
 * Without a current World, switching and attaching just record the state. Both kinds take their
 * memory from the same block pool.
 */
#include "engine/scene/GameObject.h"

#include "engine/scene/World.h"
#include "engine/scene/detail/BlockPool.h"

namespace engine {

GameObject& GameObject::Create(std::string name, Transform* parent) {
    return World::Current().CreateObject(std::move(name), parent);
}

GameObject::GameObject(std::string objectName) : transform_(*this) {
    name = std::move(objectName);
}

GameObject::~GameObject() = default;

void* GameObject::operator new(std::size_t size) {
    return detail::PoolAllocate(size);
}

void GameObject::operator delete(void* p, std::size_t size) noexcept {
    detail::PoolFree(p, size);
}

void* Component::operator new(std::size_t size) {
    return detail::PoolAllocate(size);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
    detail::PoolFree(p, size);
}

// Walks from the object up to its root; one inactive ancestor is enough to make it inactive,
// whatever its own flag says.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
        if (!t->gameObject().activeSelf_) return false;
    }
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    if (World::HasCurrent()) World::Current().RefreshActivation(*this);
}

void GameObject::OnParentChanged() {
    if (World::HasCurrent() && !destroyed_) World::Current().RefreshActivation(*this);
}

// Owner, phases, kinds and the clone function must be set before the World is notified, as the
// component is complete only then. The object's own kind bits only accumulate here.
Component& GameObject::Attach(std::unique_ptr<Component> c, unsigned phases, unsigned kinds,
                              std::unique_ptr<Component> (*clone)(const Component&)) {
    c->owner_ = this;
    c->phases_ = phases;
    c->kinds_ = kinds;
    kinds_ |= kinds;
    c->clone_ = clone;
    // Taken before the move, which leaves c empty; the component itself stays at the same address.
    Component& ref = *c;
    components_.push_back(std::move(c));
    if (World::HasCurrent()) World::Current().OnComponentAttached(ref);
    return ref;
}

Transform& Component::transform() const {
    return owner_->transform();
}

// Only the enabled flag, phases and clone function carry over. Owner, lifecycle flags and list
// places keep their defaults, so a copy starts unattached and not yet awake.
Component::Component(const Component& other)
    : Object(other), enabled_(other.enabled_), phases_(other.phases_), clone_(other.clone_) {}

Component::~Component() = default;

bool Component::markedForDestruction() const {
    return destroying_ || (owner_ && owner_->destroyed_);
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // A component without an owner just keeps the flag.
    if (owner_ && World::HasCurrent()) World::Current().OnComponentEnabledChanged(*this);
}

RoutineId Component::StartCoroutine(Routine routine) {
    return World::Current().StartRoutine(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    World::Current().StopRoutine(*this, id);
}

void Component::StopAllCoroutines() {
    World::Current().StopAllRoutines(*this);
}

bool Component::CompareTag(const char* t) const {
    return owner_->CompareTag(t);
}

}  // namespace engine
