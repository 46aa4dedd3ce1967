#pragma once
// How far to move the finger to bring the body where it should be, learnt the way a player
// learns it: by watching how far the body moves on screen for a given drag. The error and the
// movement are measured in screen pixels at the body (the main camera's view of it), so the
// steering's gain, the camera's zoom and the window size need no knowing.
namespace autoplay {

struct SteeringSettings {
    float maxDragShare = 0.035f;  // of the screen width, per frame: a quick but human drag
    float gain = 0.6f;            // share of the error closed per frame
    float memory = 0.85f;         // how much of what it learnt it keeps each frame
    float firstGuess = 1.0f;      // screen pixels the body moves per pixel dragged, at first
};

class Steering {
  public:
    SteeringSettings settings;

    // Finger movement in pixels (+ right) for a body `errorPx` pixels left of where it should
    // be (+ when it should go right).
    float Drag(float errorPx, float screenWidth) const;
    // The body moved `movedPx` on screen (+ right) over the frame after a drag of `dragPx`.
    void Observe(float dragPx, float movedPx);
    // Screen pixels the body moves per pixel dragged, as learnt so far.
    float response() const { return response_ > 0.0f ? response_ : settings.firstGuess; }

  private:
    float moved_ = 0.0f;
    float dragged_ = 0.0f;
    float response_ = 0.0f;
    float lastSign_ = 1.0f;
};

}  // namespace autoplay
