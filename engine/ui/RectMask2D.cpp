/*
 * Finds the upright box around a node's transformed rect, and what two boxes share, from their
 * arguments alone.
 */
#include "engine/ui/RectMask2D.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace vimo {

Rect RectMask2D::ScreenBox(const Node& node, const Mat2D& toScreen) {
    const Rect r = node.rect();
    const Vec2 corners[4] = {toScreen.Apply(r.min()), toScreen.Apply({r.x + r.width, r.y}),
                             toScreen.Apply(r.max()), toScreen.Apply({r.x, r.y + r.height})};
    Vec2 lo = corners[0], hi = corners[0];
    // A turn can make any corner the outermost, so all four are compared.
    for (const Vec2& c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect RectMask2D::Intersect(const Rect& clip, const Rect& box) {
    float x0 = std::max(clip.x, box.x), y0 = std::max(clip.y, box.y);
    float x1 = std::min(clip.x + clip.width, box.x + box.width);
    float y1 = std::min(clip.y + clip.height, box.y + box.height);
    // Spans 0 to 10 and 20 to 30 give x0 = 20 and x1 = 10: empty, placed at 20.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace vimo
