#pragma once
// Pointer and screen state, written by the backend before each frame and read by game code.
// Pixels, origin at the bottom left. The single pointer stands for the finger. The state is the
// current engine's (see Context).
#include <functional>

#include "engine/base/Math.h"

namespace engine {

struct InputState {
    Vec2 pointer{0, 0};
    bool held = false;
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
    int screenWidth = 720;
    int screenHeight = 1280;
    bool quitRequested = false;
    // Plays the pointer itself when set (see Input::SetDriver).
    std::function<void()> driver;
};

class Input {
  public:
    static Vec3 mousePosition() { return {S().pointer.x, S().pointer.y, 0.0f}; }
    static bool GetMouseButton(int button) { return button == 0 && S().held; }
    static bool GetMouseButtonDown(int button) { return button == 0 && S().pressedThisFrame; }
    static bool GetMouseButtonUp(int button) { return button == 0 && S().releasedThisFrame; }
    static int touchCount() { return S().held ? 1 : 0; }

    // Backend side: report the pointer for the coming frame.
    static void BeginFrame() {
        S().pressedThisFrame = false;
        S().releasedThisFrame = false;
    }
    static void SetPointer(Vec2 p) { S().pointer = p; }
    static void Press() {
        if (!S().held) S().pressedThisFrame = true;
        S().held = true;
    }
    static void Release() {
        if (S().held) S().releasedThisFrame = true;
        S().held = false;
    }
    // A pointer driver plays the pointer from inside the program (a bot, a demo): it is called
    // once at the start of every frame, after the backend's events and before the frame's
    // pointer events are dispatched, so what it reports counts for that frame, under any
    // backend. One at a time; an empty function removes it.
    static void SetDriver(std::function<void()> driver) { S().driver = std::move(driver); }
    static void RunDriver() {
        if (S().driver) S().driver();
    }

    static InputState& S();
};

class Screen {
  public:
    static int width() { return Input::S().screenWidth; }
    static int height() { return Input::S().screenHeight; }
    static void SetSize(int w, int h) {
        Input::S().screenWidth = w;
        Input::S().screenHeight = h;
    }
};

}  // namespace engine
