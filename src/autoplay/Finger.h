#pragma once
// The bot's one finger on the screen, reported through the engine's pointer at the start of a
// frame (the bot runs as the engine's pointer driver), so the frame's UI events see it.
//
// A frame holds at most one press or one release: the UI would see only one of the two. A tap
// is a press now and the release on the next frame. The finger owns the pointer: each frame it
// puts back its own position and state, so a stray mouse in a window cannot steer the run.
#include "engine/base/Math.h"

namespace autoplay {

class Finger {
  public:
    // Start of the bot's frame: finishes a tap begun last frame and reasserts the pointer.
    void BeginFrame();

    bool held() const { return held_; }
    engine::Vec2 position() const { return position_; }
    // Whether the finger went down or up already this frame (nothing more may change).
    bool changedThisFrame() const { return changed_; }
    // A press that began this frame (the UI reports no movement for it).
    bool pressedThisFrame() const { return pressedNow_; }

    // Goes down at `at`. False when it cannot this frame (it changed already, or is down).
    bool Press(engine::Vec2 at);
    // Lifts where it is. False when it cannot this frame (it changed already, or is up).
    bool Release();
    // Moves while down or up (a hover); clamped to the screen.
    void MoveTo(engine::Vec2 at);
    // Presses at `at` now and lifts next frame. False when it cannot press this frame.
    bool Tap(engine::Vec2 at);
    // A tap is under way (pressed, lifting next frame).
    bool tapping() const { return releaseNext_; }

  private:
    engine::Vec2 Clamped(engine::Vec2 at) const;

    engine::Vec2 position_{0.0f};
    bool held_ = false;
    bool changed_ = false;
    bool pressedNow_ = false;
    bool releaseNext_ = false;
};

}  // namespace autoplay
