/*
 * Passes the bot's presses, releases and moves to the engine's pointer and keeps its own record of
 * them. BeginFrame has to run before the other calls in a frame: it clears changed_, which makes
 * Press and Release refuse a second change, and it lifts a tap begun the frame before.
 */
#include "autoplay/Finger.h"

#include <algorithm>

#include "engine/input/Input.h"

namespace autoplay {

using engine::Input;

void Finger::BeginFrame() {
    changed_ = false;
    pressedNow_ = false;
    Input::SetPointer(position_);
    // The pointer is the bot's: a press or release it did not make is undone.
    const engine::InputState& in = Input::S();
    if (held_ != in.held) {
        if (held_) {
            Input::Press();
            pressedNow_ = true;
        } else {
            Input::Release();
        }
        changed_ = true;
    }
    // If the pointer's state had to be corrected just now, the tap's release waits for the next
    // frame.
    if (releaseNext_ && !changed_) {
        releaseNext_ = false;
        Release();
    }
}

bool Finger::Press(engine::Vec2 at) {
    if (changed_ || held_) return false;
    position_ = Clamped(at);
    Input::SetPointer(position_);
    Input::Press();
    held_ = true;
    changed_ = true;
    pressedNow_ = true;
    return true;
}

bool Finger::Release() {
    if (changed_ || !held_) return false;
    Input::SetPointer(position_);
    Input::Release();
    held_ = false;
    changed_ = true;
    releaseNext_ = false;
    return true;
}

void Finger::MoveTo(engine::Vec2 at) {
    position_ = Clamped(at);
    Input::SetPointer(position_);
}

bool Finger::Tap(engine::Vec2 at) {
    if (!Press(at)) return false;
    releaseNext_ = true;
    return true;
}

engine::Vec2 Finger::Clamped(engine::Vec2 at) const {
    // At least 1, so that the upper bounds below cannot fall under zero; a width of 1600 allows x
    // from 0 to 1599.
    const float w = static_cast<float>(std::max(engine::Screen::width(), 1));
    const float h = static_cast<float>(std::max(engine::Screen::height(), 1));
    return {std::clamp(at.x, 0.0f, w - 1.0f), std::clamp(at.y, 0.0f, h - 1.0f)};
}

}  // namespace autoplay
