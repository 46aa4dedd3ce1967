#pragma once
// Blocks for the engine's many small objects (game objects and components), by size class: they
// are made and freed without a trip through the general allocator each and lie close together
// in memory, which is what a scene switch of thousands of objects spends its time on. Freed
// blocks are kept for reuse, never given back. Objects are made and freed on the main thread.
//
// Sanitizer builds use the general allocator instead, so that they still see every use of a
// freed object.
#include <cstddef>

namespace engine::detail {

void* PoolAllocate(std::size_t size);
void PoolFree(void* p, std::size_t size) noexcept;

}  // namespace engine::detail
