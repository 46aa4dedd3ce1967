#pragma once
// Small value types shared by the UI model: rectangles, anchors of text and layout, the UI layer.
#include "engine/base/Math.h"
#include "engine/base/TextAnchor.h"

namespace engine::ui {

// The layer UI objects live on; game code asks "is the pointer over layer 5".
inline constexpr int kLayerUI = 5;

// Axis-aligned rectangle: x, y is the bottom-left corner (Y up, as the screen).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so that touching rectangles both answer for their shared edge.
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    static Rect MinMax(Vec2 lo, Vec2 hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Text alignment and layout child alignment use the engine-wide anchors.
using ::engine::TextAnchor;

// 0, 0.5 or 1 along x (left to right) and along y (bottom to top) for an anchor.
inline Vec2 AnchorFraction(TextAnchor a) {
    const int i = static_cast<int>(a);
    const float fx = static_cast<float>(i % 3) * 0.5f;
    const float fy = 1.0f - static_cast<float>(i / 3) * 0.5f;
    return {fx, fy};
}

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

}  // namespace engine::ui
