#include "engine/backend/Backend.h"

#include <string>

#include "engine/Engine.h"
#include "engine/backend/QuitSignals.h"
#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/AppEvents.h"

namespace engine {

long RunLoop(Engine& engine, Backend& backend, long maxFrames) {
    // Installed for the loop only: outside it a signal keeps its usual meaning.
    const QuitSignals signals;
    long frames = 0;
    while ((maxFrames <= 0 || frames < maxFrames) && QuitSignals::received() == 0) {
        if (!backend.PollEvents()) break;
        const float dt = backend.FrameDelta();
        engine.Frame(dt, backend.RealNow());
        backend.Present(engine);
        ++frames;
        if (Input::S().quitRequested) break;
    }
    if (const int s = QuitSignals::received(); s != 0)
        Log::Info("quit on signal " + std::to_string(s) + " after frame " + std::to_string(frames));
    // The screenshot shows the last frame as it was drawn, before quit handlers change things.
    backend.Shutdown(engine);
    SendApplicationQuit(engine.world());
    return frames;
}

}  // namespace engine
