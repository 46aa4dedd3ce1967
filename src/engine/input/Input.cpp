/*
 * Finds the pointer and screen state in the current Context.
 */
#include "engine/input/Input.h"

#include "engine/base/Context.h"

namespace engine {

InputState& Input::S() {
    return Context::Current().Get<InputState>();
}

}  // namespace engine
