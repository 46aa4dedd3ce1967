#pragma once
// Engine clock. The engine advances it once a frame; game code reads it through Time, which
// forwards to the current engine's clock (each engine has its own, see Context).
// Real time is the backend's clock: wall time on the desktop, the fixed frame step headless,
// so headless runs are repeatable.
#include <cstdint>

namespace engine {

struct TimeState {
    double time = 0.0;          // scaled seconds since start, at the start of this frame
    double unscaledTime = 0.0;  // unscaled seconds since start
    double realtime = 0.0;      // real seconds since start (backend clock)
    float deltaTime = 0.0f;     // scaled frame time (fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = 30;
    std::int64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedTime = 0.0;
};

class Time {
  public:
    static float deltaTime() { return S().inFixedStep ? S().fixedDeltaTime : S().deltaTime; }
    static float unscaledDeltaTime() { return S().unscaledDeltaTime; }
    static float time() { return static_cast<float>(S().inFixedStep ? S().fixedTime : S().time); }
    static double timeAsDouble() { return S().inFixedStep ? S().fixedTime : S().time; }
    static float unscaledTime() { return static_cast<float>(S().unscaledTime); }
    static float realtimeSinceStartup() { return static_cast<float>(S().realtime); }
    static double realtimeAsDouble() { return S().realtime; }
    static float fixedDeltaTime() { return S().fixedDeltaTime; }
    static float maximumDeltaTime() { return S().maximumDeltaTime; }
    static float timeScale() { return S().timeScale; }
    static void SetTimeScale(float s) { S().timeScale = s < 0.0f ? 0.0f : s; }
    static std::int64_t frameCount() { return S().frameCount; }
    static int targetFrameRate() { return S().targetFrameRate; }
    static void SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

    // The current engine's clock; tests may reset it.
    static TimeState& S();
    static void Reset() { S() = TimeState{}; }
};

// Measures elapsed real time on the engine clock.
class Stopwatch {
  public:
    static Stopwatch StartNew() {
        Stopwatch s;
        s.Start();
        return s;
    }
    void Start() {
        if (!running_) {
            startedAt_ = Time::realtimeAsDouble();
            running_ = true;
        }
    }
    void Stop() {
        if (running_) {
            accumulated_ += Time::realtimeAsDouble() - startedAt_;
            running_ = false;
        }
    }
    void Reset() {
        accumulated_ = 0.0;
        running_ = false;
    }
    void Restart() {
        Reset();
        Start();
    }
    bool IsRunning() const { return running_; }
    double ElapsedSeconds() const {
        return accumulated_ + (running_ ? Time::realtimeAsDouble() - startedAt_ : 0.0);
    }
    std::int64_t ElapsedMilliseconds() const {
        return static_cast<std::int64_t>(ElapsedSeconds() * 1000.0);
    }

  private:
    double startedAt_ = 0.0;
    double accumulated_ = 0.0;
    bool running_ = false;
};

}  // namespace engine
