/*
 * Advances a simulated clock by one fixed frame per poll and plays the scripted pointer, with no
 * window.
 */
#include "engine/backend/HeadlessBackend.h"

#include "engine/input/Input.h"

namespace engine {

bool HeadlessBackend::Init(const BackendSettings& settings) {
    Screen::SetSize(settings.width, settings.height);
    return true;
}

bool HeadlessBackend::PollEvents() {
    now_ += frameTime_;
    PlayPointerScript();
    return true;
}

}  // namespace engine
