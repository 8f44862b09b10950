#pragma once
// Clips its node's subtree to the node's rect, on screen and for touches: what lies outside is
// neither drawn nor hit. The window of a scroll view; the clip is the rect's bounding box on
// screen, so a turned node clips to the box around it.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vimo {

class Node;

class RectMask : public Cloneable<RectMask> {
  public:
    // The screen rectangle (pixels, y up) of a node's rect under the matrix `m` it is drawn with.
    static Rect ScreenBox(const Node& node, const Mat2D& m);
    // The overlap of two rectangles (empty, at a's corner, when they do not meet).
    static Rect Intersect(const Rect& a, const Rect& b);
};

}  // namespace vimo
