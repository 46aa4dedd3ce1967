/*
 * Presents the engine's pointer as indexed touches, each built afresh from the mouse position and
 * button 0.
 */
#include "runner/TouchUtility.h"

#include <stdexcept>
#include <string>

#include "engine/input/Input.h"

int TouchUtility::TouchCount() {
    return engine::Input::touchCount();
}

Touch TouchUtility::GetTouch(int i) {
    if (i < 0 || i >= TouchCount())
        throw std::out_of_range("TouchUtility::GetTouch: no touch " + std::to_string(i));
    Touch t;
    const engine::Vec3 p = engine::Input::mousePosition();
    t.position = {p.x, p.y};
    // Stationary and Ended are not reported here: a touch is Began on the press, Moved otherwise.
    t.phase = engine::Input::GetMouseButtonDown(0) ? Touch::Phase::Began : Touch::Phase::Moved;
    return t;
}
