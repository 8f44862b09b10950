/*
 * Reduces a transformed node rect to an upright box and overlaps two such boxes, keeping no state.
 */
#include "engine/ui/RectMask.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace vimo {

Rect RectMask::ScreenBox(const Node& node, const Mat2D& m) {
    const Rect r = node.rect();
    const Vec2 corners[4] = {m.Apply(r.min()), m.Apply({r.x + r.width, r.y}), m.Apply(r.max()),
                             m.Apply({r.x, r.y + r.height})};
    // Starts from a real corner, not from zero, so a box far from the origin does not stretch to
    // it.
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect RectMask::Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Boxes that only share an edge count as apart, and no negative size gets out.
    if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace vimo
