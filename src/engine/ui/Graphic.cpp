/*
 * Works out the geometry of graphics and splits text into coloured runs. An image's shape comes in
 * two steps: DrawRect picks the box in local units, and FillFan describes the filled part as
 * fractions of that box. The default hit test uses the whole rectangle instead, so the margins
 * left by preserveAspect and the unfilled part still take the pointer.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

// ---- Graphic -----------------------------------------------------------------------------------

RectTransform& Graphic::rectTransform() const {
    return RectOf(gameObject());
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

bool Graphic::HitTest(Vec2 screenPoint) const {
    const RectTransform* rt = gameObject().GetComponent<RectTransform>();
    return rt && rt->Contains(screenPoint);
}

void Graphic::Awake() {
    RectOf(gameObject());
}

// ---- Image -------------------------------------------------------------------------------------

void Image::SetFillAmount(float v) {
    // A stored NaN would pass both range tests in FillFan, and the radial loop there, which ends
    // on a comparison with the sweep, would never stop.
    fillAmount_ = std::isnan(v) ? 0.0f : Mathf::Clamp01(v);
}

void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform& rt = rectTransform();
    // Bringing the anchors together removes any stretch with the parent, so sizeDelta is the size
    // itself.
    rt.anchorMax = rt.anchorMin;
    rt.sizeDelta = sprite->size;
}

Rect Image::DrawRect() const {
    const Rect r = rectTransform().rect();
    if (!preserveAspect || !sprite || sprite->size.x <= 0.0f || sprite->size.y <= 0.0f ||
        r.width <= 0.0f || r.height <= 0.0f)
        return r;
    const float aspect = sprite->size.x / sprite->size.y;
    Rect out = r;
    // A square sprite in a 200 x 100 rectangle becomes 100 x 100. The spare 100 is split by the
    // pivot: 0.5 centres the box, 0 keeps it at the left.
    if (r.width / r.height > aspect) {
        out.width = r.height * aspect;
        out.x = r.x + (r.width - out.width) * rectTransform().pivot.x;
    } else {
        out.height = r.width / aspect;
        out.y = r.y + (r.height - out.height) * rectTransform().pivot.y;
    }
    return out;
}

namespace {

// Where a ray from the square's centre at `angle` (radians, counter-clockwise from +x) leaves
// the unit square.
Vec2 SquareEdge(float angle) {
    const Vec2 d(std::cos(angle), std::sin(angle));
    // Stretches the direction until its longer component is 0.5; at 45° that reaches the corner
    // (1, 1). Sine and cosine are never both zero, so the division holds.
    const float t = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
    return Vec2(0.5f) + d * t;
}

}  // namespace

std::vector<Vec2> Image::FillFan() const {
    const float amount = type == Type::Filled ? fillAmount_ : 1.0f;
    if (amount <= 0.0f) return {};
    if (type != Type::Filled || amount >= 1.0f || fillMethod != FillMethod::Radial360) {
        float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
        if (type == Type::Filled && fillMethod == FillMethod::Horizontal) {
            if (fillOrigin == Right) {
                x0 = 1.0f - amount;
            } else {
                x1 = amount;
            }
        } else if (type == Type::Filled && fillMethod == FillMethod::Vertical) {
            if (fillOrigin == Top) {
                y0 = 1.0f - amount;
            } else {
                y1 = amount;
            }
        }
        return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    }
    // Radial: a fan from the centre, starting at the origin edge and sweeping amount * 360°.
    const float starts[4] = {-0.5f * Mathf::PI, 0.0f, 0.5f * Mathf::PI, Mathf::PI};
    // Indexed by Origin360, so FromTop (2) starts at 90°; values out of range take the nearest
    // end.
    const float start = starts[std::clamp(fillOrigin, 0, 3)];
    const float sweep = amount * 2.0f * Mathf::PI * (fillClockwise ? -1.0f : 1.0f);
    std::vector<Vec2> fan{Vec2(0.5f), SquareEdge(start)};
    // Corners sit at 45° + k * 90°; add those strictly inside the sweep, in sweep order.
    const float step = 0.5f * Mathf::PI;
    const float dir = fillClockwise ? -1.0f : 1.0f;
    // Finds the first corner past the start. From the bottom (-90°) clockwise, ceil(-1.5) - 1 = -2
    // gives the corner at -135°, bottom-left.
    float k = fillClockwise ? std::ceil((start - 0.25f * Mathf::PI) / step) - 1.0f
                            : std::floor((start - 0.25f * Mathf::PI) / step) + 1.0f;
    for (;;) {
        const float corner = 0.25f * Mathf::PI + k * step;
        const float travelled = (corner - start) * dir;
        // The tolerance leaves out a corner that coincides with the end of the sweep, which is
        // added after the loop.
        if (travelled >= std::fabs(sweep) - 1e-6f) break;
        if (travelled > 1e-6f) fan.push_back(SquareEdge(corner));
        k += dir;
    }
    fan.push_back(SquareEdge(start + sweep));
    return fan;
}

// ---- Text --------------------------------------------------------------------------------------

std::vector<TextRun> Text::Runs() const {
    if (richText) return ParseRichText(text, color);
    if (text.empty()) return {};
    return {{text, color}};
}

}  // namespace engine::ui
