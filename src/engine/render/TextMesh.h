#pragma once
// Text drawn in the world at its object's position. By default it turns to face the camera
// when drawn (a label over a head); with faceCamera off it lies in the object's XY plane and
// reads correctly from the -Z side, as a sign.
#include <string>

#include "engine/base/Math.h"
#include "engine/base/TextAnchor.h"
#include "engine/render/RenderList.h"
#include "engine/scene/Component.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class TextMesh final : public Component, public RenderList<TextMesh> {
  public:
    std::string text;
    Color color = Color::White();
    // One em is characterSize * fontSize / 10 world units tall (before the object's scale);
    // fontSize 0 counts as 10.
    int fontSize = 0;
    float characterSize = 1.0f;
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlignment alignment = TextAlignment::Center;
    bool faceCamera = true;
    // A drop shadow behind the glyphs for legibility on busy backgrounds; clear = none.
    Color shadowColor = Color::Clear();
    Vec2 shadowOffset{0.05f, -0.05f};  // in ems, Y up

    float emHeight() const {
        return characterSize * static_cast<float>(fontSize > 0 ? fontSize : 10) / 10.0f;
    }
    // 0, 0.5 or 1 across and down the block for the anchor.
    Vec2 anchorPivot() const;
    float alignmentFactor() const {
        return alignment == TextAlignment::Left     ? 0.0f
               : alignment == TextAlignment::Center ? 0.5f
                                                    : 1.0f;
    }

    void OnEnable() override { Join(this); }
    void OnDisable() override { Leave(); }
};

}  // namespace engine
