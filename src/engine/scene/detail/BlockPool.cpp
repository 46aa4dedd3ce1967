#include "engine/scene/detail/BlockPool.h"

#include <array>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define MARROW_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MARROW_POOL_OFF 1
#endif
#endif

namespace engine::detail {

#ifndef MARROW_POOL_OFF
namespace {

constexpr std::size_t kGrain = 16;             // block sizes are multiples of this
constexpr std::size_t kLargest = 1024;         // bigger objects use the general allocator
constexpr std::size_t kSlabBytes = 64 * 1024;  // blocks are cut from slabs of this size
constexpr std::size_t kClasses = kLargest / kGrain;

class BlockPool {
  public:
    void* Take(std::size_t size) {
        SizeClass& c = classes_[ClassOf(size)];
        if (!c.free) Grow(c, (ClassOf(size) + 1) * kGrain);
        Block* b = c.free;
        c.free = b->next;
        return b;
    }
    void Give(void* p, std::size_t size) noexcept {
        SizeClass& c = classes_[ClassOf(size)];
        auto* b = static_cast<Block*>(p);
        b->next = c.free;
        c.free = b;
    }

  private:
    struct Block {
        Block* next;
    };
    struct SizeClass {
        Block* free = nullptr;
    };
    static std::size_t ClassOf(std::size_t size) { return (size + kGrain - 1) / kGrain - 1; }
    void Grow(SizeClass& c, std::size_t blockSize) {
        // Left uninitialised: every block is written by the object placed in it.
        auto slab = std::make_unique_for_overwrite<std::byte[]>(kSlabBytes);
        std::byte* base = slab.get();
        const std::size_t count = kSlabBytes / blockSize;
        // Linked front to back, so consecutive objects take consecutive blocks.
        for (std::size_t i = count; i-- > 0;) {
            auto* b = reinterpret_cast<Block*>(base + i * blockSize);
            b->next = c.free;
            c.free = b;
        }
        slabs_.push_back(std::move(slab));
    }
    std::array<SizeClass, kClasses> classes_{};
    std::vector<std::unique_ptr<std::byte[]>> slabs_;
};

// Never destroyed: objects may still be freed while the program ends.
BlockPool& Pool() {
    static BlockPool* pool = new BlockPool;
    return *pool;
}

}  // namespace
#endif

void* PoolAllocate(std::size_t size) {
#ifndef MARROW_POOL_OFF
    if (size > 0 && size <= kLargest) return Pool().Take(size);
#endif
    return ::operator new(size);
}

void PoolFree(void* p, std::size_t size) noexcept {
    if (!p) return;
#ifndef MARROW_POOL_OFF
    if (size > 0 && size <= kLargest) {
        Pool().Give(p, size);
        return;
    }
#else
    (void)size;
#endif
    ::operator delete(p);
}

}  // namespace engine::detail
