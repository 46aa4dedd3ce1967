#pragma once
// A scripted pointer: presses, moves and releases at given frames, read from JSON. Every
// backend plays one when given (tests and soak runs headless, replays in a window).
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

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
// array). Throws std::runtime_error with a message that names the problem. The file is read
// only when it is a regular file of at most 4 MB.
std::vector<PointerEvent> ParsePointerScript(const std::string& json);
std::vector<PointerEvent> LoadPointerScript(const std::string& path);

// Plays a script frame by frame: Apply(n) reports to engine::Input every event of frames up
// to n not yet played, in script order.
class PointerScriptPlayer {
  public:
    PointerScriptPlayer() = default;
    explicit PointerScriptPlayer(std::vector<PointerEvent> script) : script_(std::move(script)) {}
    void Apply(long frame);
    bool finished() const { return next_ >= script_.size(); }

  private:
    std::vector<PointerEvent> script_;
    std::size_t next_ = 0;
};

}  // namespace engine
