#include "engine/backend/Backend.h"

#include "engine/Engine.h"
#include "engine/input/Input.h"

namespace engine {

long RunLoop(Engine& engine, Backend& backend, long maxFrames) {
    long frames = 0;
    while (maxFrames <= 0 || frames < maxFrames) {
        if (!backend.PollEvents()) break;
        const float dt = backend.FrameDelta();
        engine.Frame(dt, backend.RealNow());
        backend.Present(engine);
        ++frames;
        if (Input::S().quitRequested) break;
    }
    backend.Shutdown(engine);
    return frames;
}

}  // namespace engine
