/*
 * Maps the line's points and width to screen pixels through the parent's matrix, then has one of
 * two geometry builders add the triangles to the draw list.
 */
#include "engine/ui/UILineRenderer.h"

#include <vector>

#include "engine/ui/DrawList.h"
#include "engine/ui/UIGeometry.h"

namespace vimo {

void UILineRenderer::Populate(DrawList& out, const DrawContext& ctx) const {
    if (points.size() < 2) return;
    // Cleared but not freed between calls, so later lines on this thread reuse its capacity.
    thread_local std::vector<Vec2> screen;
    screen.clear();
    for (Vec2 p : points) screen.push_back(ctx.parentMatrix.Apply(p));
    float px = lineThickness * ctx.parentMatrix.ScaleX();
    if (rounded)
        UIGeometry::AddRoundPolyline(out, screen.data(), screen.size(), px, FinalColor(ctx.alpha));
    else
        UIGeometry::AddPolyline(out, screen.data(), screen.size(), px, FinalColor(ctx.alpha));
}

}  // namespace vimo
