/*
 * Arranges the children of a layout group in a grid, a row or a column by overwriting their
 * anchors, size and position. Both ApplyLayout methods gather the active children, compute places
 * measured from the top-left corner with y growing downwards, and leave the conversion to Place.
 * The event system runs groups parents first, so a nested group reads the size its parent has just
 * given it. A group must change only its children's rectangles, since the walk has already synced
 * its own.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

std::vector<RectTransform*> LaidOutChildren(const Transform& t) {
    std::vector<RectTransform*> out;
    for (Transform* c : t.children()) {
        GameObject& go = c->gameObject();
        // Inactive or destroyed children take no place, so the others close the gap.
        if (!go.activeSelf() || go.destroyed()) continue;
        if (RectTransform* rt = go.GetComponent<RectTransform>()) out.push_back(rt);
    }
    return out;
}

}  // namespace

void LayoutGroup::Awake() {
    RectOf(gameObject());
}

void LayoutGroup::Place(RectTransform& child, float x, float y, Vec2 size) {
    child.anchorMin = child.anchorMax = {0.0f, 1.0f};
    child.sizeDelta = size;
    // Moves from the child's top-left corner to its pivot and flips y. A 100 x 50 child at (10,
    // 20) with a centred pivot gets (60, -45).
    child.anchoredPosition = {x + size.x * child.pivot.x, -y - size.y * (1.0f - child.pivot.y)};
}

// ---- grid --------------------------------------------------------------------------------------

void GridLayoutGroup::ApplyLayout() {
    RectTransform& self = RectOf(gameObject());
    const std::vector<RectTransform*> kids = LaidOutChildren(transform());
    const int n = static_cast<int>(kids.size());
    if (n == 0) return;
    const Rect r = self.rect();
    const Vec2 avail(r.width - padding.left - padding.right,
                     r.height - padding.top - padding.bottom);
    const Vec2 pitch = cellSize + spacing;

    auto fits = [](float space, float sp, float p) {
        // Stands for no limit when cells do not advance; the clamps to n below cut it down, and it
        // leaves room to add n without overflow.
        if (p <= 0.0f) return 1 << 30;
        // The last cell needs no spacing after it, so one spacing is added to the room: 320 with
        // cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps rounding from losing
        // that third cell.
        return std::max(1, static_cast<int>(std::floor((space + sp + 0.001f) / p)));
    };
    int countX = 1, countY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        countX = std::max(1, constraintCount);
        // Rounds up, so 7 children in 3 columns take 3 rows.
        countY = (n + countX - 1) / countX;
    } else if (constraint == Constraint::FixedRowCount) {
        countY = std::max(1, constraintCount);
        countX = (n + countY - 1) / countY;
    } else {
        countX = fits(avail.x, spacing.x, pitch.x);
        countY = fits(avail.y, spacing.y, pitch.y);
    }
    int perMain, cellsX, cellsY;
    if (startAxis == Axis::Horizontal) {
        perMain = countX;
        // The block to align is no wider than the children need: 2 children with room for 5
        // columns make a block of 2, which can then be centred.
        cellsX = std::clamp(countX, 1, n);
        cellsY = std::clamp(countY, 1, (n + perMain - 1) / perMain);
    } else {
        perMain = countY;
        cellsY = std::clamp(countY, 1, n);
        cellsX = std::clamp(countX, 1, (n + perMain - 1) / perMain);
    }
    const Vec2 required(
        static_cast<float>(cellsX) * cellSize.x + static_cast<float>(cellsX - 1) * spacing.x,
        static_cast<float>(cellsY) * cellSize.y + static_cast<float>(cellsY - 1) * spacing.y);
    const Vec2 align = AnchorFraction(childAlignment);
    // The spare room is shared out by the alignment; when the cells need more than there is, it
    // turns negative and a centred block sticks out on both sides.
    const Vec2 start(padding.left + (avail.x - required.x) * align.x,
                     padding.top + (avail.y - required.y) * (1.0f - align.y));
    const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int x, y;
        // With 3 cells along the start axis, child 5 lands at column 2, row 1 when filling rows,
        // and at column 1, row 2 when filling columns.
        if (startAxis == Axis::Horizontal) {
            x = i % perMain;
            y = i / perMain;
        } else {
            x = i / perMain;
            y = i % perMain;
        }
        // Mirrors the index within the block, so with 3 columns the first child goes to column 2.
        if (fromRight) x = cellsX - 1 - x;
        if (fromBottom) y = cellsY - 1 - y;
        Place(*kids[static_cast<std::size_t>(i)], start.x + pitch.x * static_cast<float>(x),
              start.y + pitch.y * static_cast<float>(y), cellSize);
    }
}

// ---- rows and columns --------------------------------------------------------------------------

void HorizontalOrVerticalLayoutGroup::ApplyLayout() {
    RectTransform& self = RectOf(gameObject());
    std::vector<RectTransform*> kids = LaidOutChildren(transform());
    if (kids.empty()) return;
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    const std::size_t n = kids.size();
    // Indexes the Vec2 components, 0 for x and 1 for y, so that one routine serves both
    // directions.
    const int a = vertical_ ? 1 : 0;  // main axis
    const int b = 1 - a;
    const Rect r = self.rect();
    const Vec2 avail(r.width - padding.left - padding.right,
                     r.height - padding.top - padding.bottom);
    const bool controlMain = vertical_ ? childControlHeight : childControlWidth;
    const bool controlCross = vertical_ ? childControlWidth : childControlHeight;
    const bool expandMain = vertical_ ? childForceExpandHeight : childForceExpandWidth;
    const bool expandCross = vertical_ ? childForceExpandWidth : childForceExpandHeight;

    std::vector<Vec2> sizes;
    sizes.reserve(n);
    // Three children in 320 with spacing 10 get (320 - 20) / 3 = 100 each; spacing wider than the
    // room gives 0, not a negative size.
    const float share =
        std::max(0.0f, (avail[a] - spacing * static_cast<float>(n - 1)) / static_cast<float>(n));
    float total = spacing * static_cast<float>(n - 1);
    for (RectTransform* k : kids) {
        Vec2 s = k->size();
        // A child is resized on an axis only when control and expand are both set for it;
        // otherwise it keeps its present size.
        if (controlMain && expandMain) s[a] = share;
        if (controlCross && expandCross) s[b] = std::max(0.0f, avail[b]);
        total += s[a];
        sizes.push_back(s);
    }
    const Vec2 align = AnchorFraction(childAlignment);
    // Fractions from the top-left corner along x and downwards along y.
    const Vec2 fromTopLeft(align.x, 1.0f - align.y);
    const Vec2 padStart(padding.left, padding.top);
    // Once the children share the whole length, nothing is left over and the alignment has no
    // effect along this axis.
    float pos = padStart[a] + (avail[a] - total) * fromTopLeft[a];
    for (std::size_t i = 0; i < n; ++i) {
        const Vec2 s = sizes[i];
        // Across the main axis each child is aligned by its own size, so children of different
        // sizes can start at different offsets.
        const float cross = padStart[b] + (avail[b] - s[b]) * fromTopLeft[b];
        if (vertical_) {
            Place(*kids[i], cross, pos, s);
        } else {
            Place(*kids[i], pos, cross, s);
        }
        pos += s[a] + spacing;
    }
}

}  // namespace engine::ui
