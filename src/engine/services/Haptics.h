#pragma once
// Haptics: the game asks for a heavy impact; each platform answers in its own way.
#include <functional>

namespace engine {

class IHaptics {
  public:
    virtual ~IHaptics() = default;
    virtual void HeavyImpact() = 0;
};

class NoHaptics final : public IHaptics {
  public:
    void HeavyImpact() override {}
};

// A desktop has no motor, so an impact becomes a slight camera pulse: the rendering side sets
// onPulse (or reads pulseCount each frame) and nudges the view by `strength`.
class CameraPulseHaptics final : public IHaptics {
  public:
    void HeavyImpact() override {
        ++pulseCount;
        if (onPulse) onPulse(strength);
    }
    float strength = 0.15f;  // a fraction of the view's height, for the renderer to interpret
    int pulseCount = 0;
    std::function<void(float strength)> onPulse;
};

class RecordingHaptics final : public IHaptics {
  public:
    void HeavyImpact() override { ++heavyImpacts; }
    int heavyImpacts = 0;
};

}  // namespace engine
