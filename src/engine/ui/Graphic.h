#pragma once
// Things a canvas draws: images (sprite or plain colour, with fill modes), texts and raw
// texture quads. Every graphic may take the pointer (raycastTarget); the event system bubbles
// what it hits up to the handlers above.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class Canvas;
class RectTransform;

class Graphic : public Component {
  public:
    static constexpr unsigned kComponentKind = ComponentKind::kGraphic;
    Color color = Color::White();
    bool raycastTarget = true;

    // Multiplied into the colour when drawn; selectables set it for their pressed/disabled look.
    Color tint = Color::White();

    RectTransform& rectTransform() const;
    Canvas* canvas() const;
    // Whether a screen point hits this graphic (its rectangle by default).
    virtual bool HitTest(Vec2 screenPoint) const;

    void Awake() override;
};

class Image : public Graphic {
  public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // fillOrigin values per method.
    enum OriginHorizontal { Left = 0, Right = 1 };
    enum OriginVertical { Bottom = 0, Top = 1 };
    enum Origin360 { FromBottom = 0, FromRight = 1, FromTop = 2, FromLeft = 3 };

    SpritePtr sprite;  // null draws a plain rectangle of `color`
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1 (a NaN counts as 0).
    void SetFillAmount(float v);

    // Sizes the rectangle to the sprite's natural size.
    void SetNativeSize();

    // The area drawn, in the rectangle's local units: the whole rectangle, or with
    // preserveAspect the largest centred box of the sprite's aspect.
    Rect DrawRect() const;
    // The filled area as a triangle fan over the unit square of DrawRect (0,0 bottom-left,
    // 1,1 top-right): fan[0] is the centre of the fan. Empty when nothing shows.
    std::vector<Vec2> FillFan() const;

  private:
    float fillAmount_ = 1.0f;
};

class Text : public Graphic {
  public:
    enum class Font { Sans, Icons };

    std::string text;
    int fontSize = 14;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    Font font = Font::Sans;
    bool richText = true;
    bool wrap = true;  // break lines at the rectangle's width
    float lineSpacing = 1.0f;

    Text() { color = Color{0.196f, 0.196f, 0.196f, 1.0f}; }

    // The text split into coloured runs (one run of `color` without rich text).
    std::vector<TextRun> Runs() const;
};

// A texture over the whole rectangle: a backend texture by id, or a render texture (which wins
// when set) as a camera drew it.
class RawImage : public Graphic {
  public:
    int textureId = 0;
    std::shared_ptr<RenderTexture> texture;
    Vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine::ui
