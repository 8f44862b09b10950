/*
 * Places a node's active children in a grid of equal cells. SetLayout gathers the settings
 * together with the node's current size and asks StillPlaced whether the last result still stands;
 * if so, it writes nothing. Otherwise it picks columns and rows, aligns the block inside the
 * padding, and writes each child's anchors, size and position, recording pivot and position for
 * the next comparison.
 */
#include "engine/ui/GridLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Node.h"

namespace vimo {

namespace {
// Fraction (0, 0.5 or 1) of the free space that goes before the content for an alignment.
float AlignX(TextAnchor a) { return static_cast<float>(static_cast<int>(a) % 3) / 2.f; }
// Relies on the enum running row by row, three to a row: value 5 gives 5 / 3 = 1, so 0.5 here, and
// 5 % 3 = 2, so 1 in AlignX.
float AlignYFromTop(TextAnchor a) { return static_cast<float>(static_cast<int>(a) / 3) / 2.f; }
}  // namespace

// A new setting that affects placement must be compared here too, or changing it would leave the
// old layout standing.
bool GridLayout::Settings::operator==(const Settings& o) const {
    return padding.left == o.padding.left && padding.right == o.padding.right &&
           padding.top == o.padding.top && padding.bottom == o.padding.bottom && cellSize == o.cellSize &&
           spacing == o.spacing && size == o.size && startCorner == o.startCorner &&
           startAxis == o.startAxis && childAlignment == o.childAlignment && constraint == o.constraint &&
           constraintCount == o.constraintCount;
}

// Walks the active children in order against the recorded results, so one added, removed or moved
// by other code forces a new layout.
bool GridLayout::StillPlaced(const Settings& now) const {
    if (!(now == placedWith_)) return false;
    const Vec2 corner{0, 1};
    size_t i = 0;
    for (const Node* ch : node()->children()) {
        if (!ch->activeSelf() || ch->destroyRequested()) continue;
        if (i == placed_.size() || ch->pivot != placed_[i].pivot ||
            ch->anchoredPosition != placed_[i].anchoredPosition || ch->anchorMin != corner ||
            ch->anchorMax != corner || ch->sizeDelta != cellSize)
            return false;
        ++i;
    }
    return i == placed_.size();
}

void GridLayout::SetLayout() {
    Node* self = node();
    if (!self) return;
    const Settings now{padding,   cellSize,       spacing,    self->rectSize(), startCorner,
                       startAxis, childAlignment, constraint, constraintCount};
    const Vec2 size = now.size;
    if (StillPlaced(now)) return;
    thread_local std::vector<Node*> kids;
    kids.clear();
    for (Node* ch : self->children())
        if (ch->activeSelf() && !ch->destroyRequested()) kids.push_back(ch);
    int n = static_cast<int>(kids.size());
    if (n == 0) return;
    float innerW = size.x - padding.left - padding.right;
    float innerH = size.y - padding.top - padding.bottom;
    // A row has one gap fewer than cells, hence the extra spacing: 320 wide with cells of 100 and
    // gaps of 10 gives 330 / 110 = 3. The 0.001 keeps rounding from losing a column that just
    // fits.
    int fitX =
        std::max(1, static_cast<int>(std::floor((innerW + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
    int fitY =
        std::max(1, static_cast<int>(std::floor((innerH + spacing.y + 0.001f) / (cellSize.y + spacing.y))));
    if (cellSize.x + spacing.x <= 0) fitX = n;
    if (cellSize.y + spacing.y <= 0) fitY = n;

    int cols = 1, rows = 1;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            cols = std::max(1, constraintCount);
            // Rounds up: 7 children in 3 columns take (7 + 2) / 3 = 3 rows.
            rows = (n + cols - 1) / cols;
            break;
        case Constraint::FixedRowCount:
            rows = std::max(1, constraintCount);
            cols = (n + rows - 1) / rows;
            break;
        case Constraint::Flexible:
            if (startAxis == Axis::Horizontal) {
                cols = std::min(fitX, n);
                rows = (n + cols - 1) / cols;
            } else {
                rows = std::min(fitY, n);
                cols = (n + rows - 1) / rows;
            }
            break;
    }
    int perMainAxis = startAxis == Axis::Horizontal ? cols : rows;
    // A single row that is not full is aligned by what it holds: 2 children in 5 fixed columns
    // make a block 2 wide.
    int usedCols = startAxis == Axis::Horizontal ? std::min(cols, n) : cols;
    int usedRows = startAxis == Axis::Horizontal ? rows : std::min(rows, n);

    float contentW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
    float contentH = usedRows * cellSize.y + (usedRows - 1) * spacing.y;
    float startX = padding.left + (innerW - contentW) * AlignX(childAlignment);
    float startY = padding.top + (innerH - contentH) * AlignYFromTop(childAlignment);
    bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
    bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;

    placedWith_ = now;
    placed_.clear();
    for (int i = 0; i < n; ++i) {
        int cx = startAxis == Axis::Horizontal ? i % perMainAxis : i / perMainAxis;
        int cy = startAxis == Axis::Horizontal ? i / perMainAxis : i % perMainAxis;
        if (fromRight) cx = usedCols - 1 - cx;
        if (fromBottom) cy = usedRows - 1 - cy;
        float x = startX + cx * (cellSize.x + spacing.x);  // from the left edge
        float y = startY + cy * (cellSize.y + spacing.y);  // from the top edge
        Node* ch = kids[static_cast<size_t>(i)];
        ch->anchorMin = ch->anchorMax = {0, 1};
        ch->sizeDelta = cellSize;
        // The anchor is the parent's top left corner and y points up, so y is negated: a 100 by 50
        // cell at x 10, y 20 with a centred pivot gives (60, -45).
        ch->anchoredPosition = {x + ch->pivot.x * cellSize.x, -(y + (1 - ch->pivot.y) * cellSize.y)};
        placed_.push_back({ch->pivot, ch->anchoredPosition});
    }
}

}  // namespace vimo
