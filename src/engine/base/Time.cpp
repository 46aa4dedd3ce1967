#include "engine/base/Time.h"

namespace engine {

TimeState& Time::S() {
    static TimeState state;
    return state;
}

}  // namespace engine
