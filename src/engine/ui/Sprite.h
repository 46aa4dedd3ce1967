#pragma once
// A picture an Image shows. The game has no image files: a sprite is a flat or rounded shape in
// a colour (optionally a vertical gradient), optionally with an icon glyph from the icon font on
// top, or a region of a texture that a backend registered. Shared read-only between images.
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Math.h"

namespace engine::ui {

struct Sprite {
    enum class Shape { Rectangle, RoundedRectangle, Circle };

    std::string name;
    Shape shape = Shape::Rectangle;
    float cornerRadius = 0.0f;         // canvas units, for RoundedRectangle
    Color color = Color::White();      // top (or only) colour of the shape
    std::optional<Color> bottomColor;  // set for a vertical gradient
    char32_t icon = 0;                 // icon font code point drawn centred; 0 for none
    Color iconColor = Color::White();
    float iconScale = 0.7f;               // icon height as a share of the smaller side
    int textureId = 0;                    // backend texture; 0 draws the shape and colours
    Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};  // x, y, width, height in the texture, 0..1
    Vec2 size{100.0f, 100.0f};            // natural size: aspect for preserveAspect, SetNativeSize
};

using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine::ui
