#pragma once
// Every engine object (game objects and components) has a slot in one registry: an index and a
// generation. Ref<T> keeps that pair and looks it up on every use, so a reference to a destroyed
// object reads as empty instead of dangling.
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object
    bool valid() const { return generation != 0; }
    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

class Object {
  public:
    Object();
    // A copy is a new object with its own slot; the name is copied.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId id() const { return id_; }
    std::string name;

    // Marked for destruction (it is freed at the end of the frame): a game object after
    // Destroy, a component after Destroy or with its object.
    virtual bool markedForDestruction() const { return false; }

    // Looks up a live object by id; nullptr once it is gone.
    static Object* Find(ObjectId id);
    static std::size_t LiveCount();

  private:
    ObjectId id_;
};

// Whether `id` names an object that is alive and not marked for destruction: the test for
// callbacks bound to an owner, which must never run once the owner is being destroyed.
bool IsAliveOwner(ObjectId id);
// The same test as a callable, for containers that know nothing of objects (engine::Signal
// finds it by argument-dependent lookup).
std::function<bool()> LivenessOf(const Object& owner);

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : id_(object ? object->id() : ObjectId{}) {}
    Ref(T& object) : id_(object.id()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Ref(const Ref<U>& other) : id_(other.id()) {}

    T* get() const {
        if (!id_.valid()) return nullptr;
        Object* o = Object::Find(id_);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }
    void reset() { id_ = {}; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

  private:
    ObjectId id_;
};

}  // namespace engine
