/*
 * Gives every context the same slot numbers and builds the detached one on demand.
 */
#include "engine/base/Context.h"

namespace engine {

Context::~Context() {
    Release();
}

std::size_t Context::NextSlot() {
    static std::size_t next = 0;
    return next++;
}

Context& Context::Detached() {
    static Context detached;
    return detached;
}

}  // namespace engine
