#pragma once
// No window: a fixed frame time, a clock that advances by it, and a scripted pointer.
// Tests, benchmarks and soak runs use it; the same engine and game code runs on top.
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/base/Math.h"

namespace engine {

// One step of a scripted pointer: at the given frame (1-based, the frame it affects),
// press, move or release at a pixel position (origin bottom left).
struct PointerEvent {
    enum class Action { Press, Move, Release };
    long frame = 1;
    Action action = Action::Press;
    std::optional<Vec2> position;
};

// Parses `{"events": [{"frame": 10, "action": "press", "x": 360, "y": 400}, ...]}` (or the bare
// array). Throws std::runtime_error with a message that names the problem.
std::vector<PointerEvent> ParsePointerScript(const std::string& json);
std::vector<PointerEvent> LoadPointerScript(const std::string& path);

class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(std::vector<PointerEvent> script = {}, float frameTime = 1.0f / 30.0f)
        : script_(std::move(script)), frameTime_(frameTime) {}

    bool Init(const BackendSettings& settings) override;
    bool PollEvents() override;
    float FrameDelta() override { return frameTime_; }
    double RealNow() override { return now_; }
    void Present(Engine&) override {}

  private:
    std::vector<PointerEvent> script_;
    float frameTime_;
    double now_ = 0.0;
    long frame_ = 0;
    std::size_t next_ = 0;
};

}  // namespace engine
