#pragma once
// The scripted input of --input: the engine's pointer events, plus events aimed at a UI object
// by name ({"frame": 90, "action": "click", "target": "EnemyButton"}). A targeted event acts at
// the centre of that object as the frame begins; "click" presses and releases there in the
// same frame. An unknown or hidden target stops the run with an error naming it.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/Backend.h"
#include "engine/backend/PointerScript.h"
#include "engine/base/Math.h"

struct TargetedEvent {
    enum class Action { Click, Press, Move, Release };
    long frame = 1;
    Action action = Action::Click;
    std::string target;                    // a UI object's name; empty when `position` is given
    std::optional<engine::Vec2> position;  // a click at a pixel position
};

struct InputScript {
    std::vector<engine::PointerEvent> pointer;  // for the backend's own script
    std::vector<TargetedEvent> targeted;        // in frame order
};

// Parses the --input JSON. Throws std::runtime_error naming the event at fault. The file is
// read only when it is a regular file of at most 4 MB.
InputScript ParseInputScript(const std::string& json);
InputScript LoadInputScript(const std::string& path);

// Where a targeted event would act: the centre of the first live object of that name that is
// shown (active, under an enabled canvas, not faded out or shrunk to nothing). nullopt with
// `error` set ("unknown target ..." / "hidden target ...") otherwise.
std::optional<engine::Vec2> ResolveTarget(const std::string& name, std::string& error);

// Wraps a backend: after its own events of a frame, applies the targeted events due then.
class TargetedInputBackend final : public engine::Backend {
  public:
    TargetedInputBackend(std::unique_ptr<engine::Backend> inner, std::vector<TargetedEvent> events);

    bool Init(const engine::BackendSettings& settings) override;
    bool PollEvents() override;
    float FrameDelta() override { return inner_->FrameDelta(); }
    double RealNow() override { return inner_->RealNow(); }
    void Present(engine::Engine& engine) override { inner_->Present(engine); }
    void Shutdown(engine::Engine& engine) override { inner_->Shutdown(engine); }

    // Set when a targeted event could not act; the run stopped there.
    const std::string& error() const { return error_; }

  private:
    std::unique_ptr<engine::Backend> inner_;
    std::vector<TargetedEvent> events_;
    std::size_t next_ = 0;
    long frame_ = 0;
    std::string error_;
};
