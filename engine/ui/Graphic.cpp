/*
 * Supplies the settled-scale test and the default pointer hit test that graphics inherit.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"

#include <cmath>

namespace vimo {

bool DrawContext::AtRestScale() const {
    // Keeps the divisions below away from a zero scale.
    if (canvasScale <= 0) return false;
    return std::fabs(matrix.ScaleX() / canvasScale - 1) < 1e-3f &&
           std::fabs(matrix.ScaleY() / canvasScale - 1) < 1e-3f;
}

bool Graphic::IsRaycastLocationValid(Vec2 local, const Rect& rect) const { return rect.Contains(local); }

}  // namespace vimo
