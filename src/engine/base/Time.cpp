/*
 * Finds the clock in whichever Context is current at each call.
 */
#include "engine/base/Time.h"

#include "engine/base/Context.h"

namespace engine {

TimeState& Time::S() {
    return Context::Current().Get<TimeState>();
}

}  // namespace engine
