#pragma once
// What the bot can see on the screen, as a player would: where the main camera shows a point
// of the world, which interface elements are shown and where, what a press at a point would
// touch, and which texts are on screen. Everything is read from the live scene each call.
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Math.h"
#include "engine/ui/UiTypes.h"

namespace engine {
class GameObject;
}

namespace autoplay::sight {

// While one is alive, what the screen shows is read once: the objects under the canvases and
// each named rectangle are kept until it ends. The bot holds one over each of its frames, in which it only
// reads the scene (its finger acts when the engine next reads the input). Not nested.
class FrameView {
  public:
    FrameView();
    ~FrameView();
    FrameView(const FrameView&) = delete;
    FrameView& operator=(const FrameView&) = delete;
};

engine::Vec2 ScreenSize();

// The screen point (pixels, origin bottom left) where the main camera shows `world`; nullopt
// without a main camera or behind it.
std::optional<engine::Vec2> Project(const engine::Vec3& world);

// The screen rectangle of the first shown interface object of that name: active, under an
// enabled canvas, not faded out, not shrunk to nothing.
std::optional<engine::ui::Rect> ShownRect(std::string_view name);
bool IsShown(const engine::GameObject& go);

// The object that a press at `point` would go to (the first pointer-down or click handler
// above the top-most raycast target there), or null.
engine::GameObject* PressTarget(engine::Vec2 point);
// Whether a press at `point` would go to `target` or to an object under it.
bool PressReaches(engine::Vec2 point, const engine::GameObject& target);

// The screen rectangle of a shown text that reads `text` (letter case ignored, surrounding
// spaces ignored), or nullopt.
std::optional<engine::ui::Rect> FindText(std::string_view text);

}  // namespace autoplay::sight
