#pragma once
// Small builders for the UI the scenes are made of, with the game's palette.
#include <string>

#include "engine/base/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Ui.h"

namespace content::ui {

namespace palette {
inline const engine::Color kNight = engine::Color::Hex(0x141a2e);
inline const engine::Color kDusk = engine::Color::Hex(0x2b2f55);
inline const engine::Color kBone = engine::Color::Hex(0xf3ead7);
inline const engine::Color kBlood = engine::Color::Hex(0xd8414f);
inline const engine::Color kGold = engine::Color::Hex(0xffc94a);
inline const engine::Color kSteel = engine::Color::Hex(0x7f93b5);
inline const engine::Color kInk = engine::Color::Hex(0x1b1b24);
}  // namespace palette

// A root canvas at the 1080x1920 reference resolution, matched on width.
engine::GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0);

// A rectangle stretched over the whole parent.
engine::GameObject& MakeFullScreen(const std::string& name, engine::Transform& parent);

// An anchored rectangle: anchor point in the parent (0..1), position from it, size.
engine::GameObject& MakeRect(const std::string& name, engine::Transform& parent,
                             engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size);

engine::ui::Image& MakeImage(const std::string& name, engine::Transform& parent,
                             engine::Vec2 anchor, engine::Vec2 position, engine::Vec2 size,
                             engine::Color color);

engine::ui::Text& MakeText(const std::string& name, engine::Transform& parent, engine::Vec2 anchor,
                           engine::Vec2 position, engine::Vec2 size, const std::string& text,
                           int fontSize, engine::Color color,
                           engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter,
                           bool bold = false);

// A white rounded-rectangle sprite (tinted by the image colour), shared per radius.
engine::ui::SpritePtr Rounded(float radius);

// A camera that only clears to the sky gradient; UI-only scenes still need one to draw.
engine::GameObject& MakeBackdropCamera(engine::Color top, engine::Color bottom);

}  // namespace content::ui
