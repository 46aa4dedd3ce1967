/*
 * Hands out object ids from one slot table: construction claims a slot, destruction returns it for
 * reuse, and lookups compare generations so that an id kept too long finds nothing.
 */
#include "engine/scene/Object.h"

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;
};

struct Registry {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeList;
    std::size_t live = 0;

    ObjectId Acquire(Object* o) {
        std::uint32_t index;
        if (!freeList.empty()) {
            index = freeList.back();
            freeList.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots.size());
            slots.push_back({});
        }
        Slot& s = slots[index];
        s.object = o;
        // A new slot goes from 0 to 1, a reused one from 1 to 2, so older ids stop matching;
        // wrapping skips 0, the invalid generation.
        s.generation = s.generation + 1 == 0 ? 1 : s.generation + 1;
        ++live;
        return {index, s.generation};
    }

    void Release(ObjectId id) {
        if (id.index >= slots.size()) return;
        Slot& s = slots[id.index];
        if (s.generation != id.generation) return;
        // The generation stays until reuse, so until then the null pointer is what makes old ids
        // read as gone.
        s.object = nullptr;
        freeList.push_back(id.index);
        --live;
    }
};

Registry& Reg() {
    // Built on first use, so it outlives static objects that register in it.
    static Registry r;
    return r;
}

}  // namespace

Object::Object() : id_(Reg().Acquire(this)) {}
Object::Object(const Object& other) : name(other.name), id_(Reg().Acquire(this)) {}
Object::~Object() {
    // Runs after derived destructors, during which Find still returns the object.
    Reg().Release(id_);
}

Object* Object::Find(ObjectId id) {
    Registry& r = Reg();
    if (id.index >= r.slots.size()) return nullptr;
    const Slot& s = r.slots[id.index];
    return s.generation == id.generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() {
    return Reg().live;
}

bool IsAliveOwner(ObjectId id) {
    const Object* o = Object::Find(id);
    return o && !o->markedForDestruction();
}

std::function<bool()> LivenessOf(const Object& owner) {
    // Captures the id, not the reference, so the callable may outlive the owner.
    return [id = owner.id()] { return IsAliveOwner(id); };
}

}  // namespace engine
