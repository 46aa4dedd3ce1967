#include "engine/input/Input.h"

namespace engine {

InputState& Input::S() {
    static InputState state;
    return state;
}

}  // namespace engine
