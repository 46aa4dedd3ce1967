#pragma once
// A backend feeds the engine its clock and pointer, and shows (or not) what the world holds.
// The game never asks which backend runs it.
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/PointerScript.h"

namespace engine {

class Engine;

struct BackendSettings {
    int width = 720;  // portrait 9:16
    int height = 1280;
    bool fullscreen = false;
    std::string title;           // the window caption; the app names itself
    std::string screenshotPath;  // when set, the last frame is written there as PNG
    // A window run on the engine clock: every frame covers 1 / target frame rate of game and
    // real time, whatever the wall clock did, so a window run repeats as a headless one does.
    bool fixedStep = false;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Prepares the backend; false (with a logged reason) when it cannot run here.
    virtual bool Init(const BackendSettings& settings) = 0;
    // Reads the pointer and window events into engine::Input; false once the app should quit.
    // Each call counts one frame for the pointer script, whose events for that frame are
    // reported after the device's own (in a window, a scripted press wins over the mouse).
    virtual bool PollEvents() = 0;
    // Seconds of real time the coming frame covers, and the backend clock.
    virtual float FrameDelta() = 0;
    virtual double RealNow() = 0;
    // After the engine frame: draw it (the desktop backend), pace to the target frame rate.
    virtual void Present(Engine& engine) = 0;
    // Called once after the last frame (screenshots are written here).
    virtual void Shutdown(Engine& /*engine*/) {}

    // A scripted pointer (--input), played from the next PollEvents on; frame 1 is that call.
    void SetPointerScript(std::vector<PointerEvent> script) {
        script_ = PointerScriptPlayer(std::move(script));
        scriptFrame_ = 0;
    }

  protected:
    // For PollEvents: one more frame of the script.
    void PlayPointerScript() { script_.Apply(++scriptFrame_); }

  private:
    PointerScriptPlayer script_;
    long scriptFrame_ = 0;
};

// Runs frames until the backend asks to quit, Input's quitRequested is set, SIGINT or SIGTERM
// arrives, or `maxFrames` frames ran (0: no limit). Then the backend shuts down and every
// component hears OnApplicationQuit, whatever ended the run. Returns the number of frames run.
long RunLoop(Engine& engine, Backend& backend, long maxFrames);

}  // namespace engine
