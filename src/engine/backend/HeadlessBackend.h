#pragma once
// No window: a fixed frame time, a clock that advances by it, and a scripted pointer.
// Tests, benchmarks and soak runs use it; the same engine and game code runs on top.
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/PointerScript.h"

namespace engine {

class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(std::vector<PointerEvent> script = {}, float frameTime = 1.0f / 30.0f)
        : frameTime_(frameTime) {
        SetPointerScript(std::move(script));
    }

    bool Init(const BackendSettings& settings) override;
    bool PollEvents() override;
    float FrameDelta() override { return frameTime_; }
    double RealNow() override { return now_; }
    void Present(Engine&) override {}

  private:
    float frameTime_;
    double now_ = 0.0;
};

}  // namespace engine
