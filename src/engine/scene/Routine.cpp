/*
 * Reads the clocks that timed waits build on and starts nested routines, linking parent and child
 * promises first so that the scheduler can walk between them.
 */
#include "engine/scene/Routine.h"

#include "engine/base/Time.h"

namespace engine {

namespace detail {
double ScaledNow() {
    return Time::timeAsDouble();
}
double RealNow() {
    return Time::realtimeAsDouble();
}
}  // namespace detail

bool Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    parent.promise().child = child;
    child.promise().parent = parent;
    child.resume();
    if (child.done()) {
        // Leaf must not descend into a finished child.
        parent.promise().child = {};
        return false;  // carry on in the parent at once
    }
    parent.promise().wait = {RoutineWait::Kind::Child, 0, {}};
    return true;
}

}  // namespace engine
