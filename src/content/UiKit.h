#pragma once
// Small builders for the UI the scenes are made of, with the game's palette. Each builder takes
// a definition with defaults, filled with designated initialisers in declaration order:
//
//   ui::MakeText({.name = "Title", .parent = panel, .anchor = {0.5f, 0.8f},
//                 .size = {900, 140}, .text = "Settings", .fontSize = 90, .bold = true});
//
// Every member has a default (`{}` where the type's own is meant), so any of them may be left out.
#include <concepts>
#include <cstddef>
#include <functional>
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

// Glyphs of the icon font, by what they show.
namespace icons {
inline constexpr const char* kUser = "\xEF\x80\x87";       // U+F007
inline constexpr const char* kCog = "\xEF\x80\x93";        // U+F013
inline constexpr const char* kLock = "\xEF\x80\xA3";       // U+F023
inline constexpr const char* kVideo = "\xEF\x80\xBD";      // U+F03D
inline constexpr const char* kPlay = "\xEF\x81\x8B";       // U+F04B
inline constexpr const char* kLeft = "\xEF\x81\x93";       // U+F053
inline constexpr const char* kRight = "\xEF\x81\x94";      // U+F054
inline constexpr const char* kWarn = "\xEF\x81\xB1";       // U+F071
inline constexpr const char* kRocket = "\xEF\x84\xB5";     // U+F135
inline constexpr const char* kDollar = "\xEF\x85\x95";     // U+F155
inline constexpr const char* kArrowUp = "\xEF\x85\xB6";    // U+F176
inline constexpr const char* kRobot = "\xEF\x85\xBB";      // U+F17B
inline constexpr const char* kMoney = "\xEF\x83\x96";      // U+F0D6
inline constexpr const char* kCaretDown = "\xEF\x83\x97";  // U+F0D7
inline constexpr const char* kBolt = "\xEF\x83\xA7";       // U+F0E7
inline constexpr const char* kHeart = "\xEF\x88\x9E";      // U+F21E
inline constexpr const char* kFist = "\xEF\x89\x95";       // U+F255
inline constexpr const char* kHand = "\xEF\x89\x9A";       // U+F25A
inline constexpr const char* kSkull = "\xEF\x95\x8C";      // U+F54C
}  // namespace icons

// Where an element goes: a transform, a game object or a component's object. None makes a root
// object (only canvases are roots).
class Parent {
  public:
    Parent() = default;
    Parent(std::nullptr_t) {}
    Parent(engine::Transform& t) : transform_(&t) {}
    Parent(engine::GameObject& go) : transform_(&go.transform()) {}
    template <std::derived_from<engine::Component> C>
    Parent(C& c) : transform_(&c.transform()) {}
    engine::Transform* get() const { return transform_; }

  private:
    engine::Transform* transform_ = nullptr;
};

// An anchored rectangle: `position` is the pivot's offset from the anchor point of the parent
// (fractions 0..1 of it), in canvas units.
struct RectDef {
    std::string name = "Rect";
    Parent parent{};
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 position{0.0f, 0.0f};
    engine::Vec2 size{100.0f, 100.0f};
    engine::Vec2 pivot{0.5f, 0.5f};
};

// A coloured rectangle or sprite; it takes the pointer unless told otherwise.
struct ImageDef {
    std::string name = "Image";
    Parent parent{};
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 position{0.0f, 0.0f};
    engine::Vec2 size{100.0f, 100.0f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Color color = engine::Color::White();
    engine::ui::SpritePtr sprite{};  // none: a plain rectangle
    bool raycastTarget = true;
};

// A label; it lets the pointer through to what lies below.
struct TextDef {
    std::string name = "Text";
    Parent parent{};
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 position{0.0f, 0.0f};
    engine::Vec2 size{600.0f, 100.0f};
    engine::Vec2 pivot{0.5f, 0.5f};
    std::string text{};
    int fontSize = 48;
    engine::Color color = palette::kBone;
    engine::ui::TextAnchor alignment = engine::ui::TextAnchor::MiddleCenter;
    bool bold = false;
    engine::ui::Text::Font font = engine::ui::Text::Font::Sans;
};

// An image that clicks, with an optional centred label (a child named "Label").
struct ButtonDef {
    std::string name = "Button";
    Parent parent{};
    engine::Vec2 anchor{0.5f, 0.5f};
    engine::Vec2 position{0.0f, 0.0f};
    engine::Vec2 size{420.0f, 130.0f};
    engine::Vec2 pivot{0.5f, 0.5f};
    engine::Color color = palette::kGold;
    engine::ui::SpritePtr sprite{};
    std::string label{};
    int labelSize = 60;
    engine::Color labelColor = palette::kInk;
    bool labelBold = true;
    std::function<void()> onClick{};
};

// A root canvas at the 1080x1920 reference resolution, matched on width.
engine::GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0);

// A rectangle stretched over the whole parent.
engine::GameObject& MakeFullScreen(const std::string& name, Parent parent);

engine::GameObject& MakeRect(const RectDef& def);
engine::ui::Image& MakeImage(const ImageDef& def);
engine::ui::Text& MakeText(const TextDef& def);
engine::ui::Button& MakeButton(const ButtonDef& def);

// One glyph of the icon font, in a square box a little larger than the glyph.
engine::ui::Text& MakeGlyph(Parent parent, const char* glyph, int size, engine::Color color,
                            engine::Vec2 anchor = {0.5f, 0.5f}, engine::Vec2 position = {0, 0});

// A coin: a gold disc with a darker rim and a dollar sign, `size` across.
engine::GameObject& MakeCoinIcon(const std::string& name, Parent parent, engine::Vec2 anchor,
                                 engine::Vec2 position, float size);

// A white rounded-rectangle sprite (tinted by the image colour), shared per radius.
engine::ui::SpritePtr Rounded(float radius);

// A camera that only clears to the sky gradient; UI-only scenes still need one to draw.
engine::GameObject& MakeBackdropCamera(engine::Color top, engine::Color bottom);

}  // namespace content::ui
