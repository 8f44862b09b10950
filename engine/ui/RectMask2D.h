#pragma once
// Cuts what a node's subtree shows to the node's own rectangle: nothing under it draws outside that
// rectangle on screen (an upright box around it when the node is turned), and the pointer reaches
// nothing of the subtree there. A mask inside another mask shows only where both let it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace vimo {

class Node;

class RectMask2D : public Cloneable<RectMask2D> {
  public:
    // The screen box the rectangle of `node` covers under `toScreen`, its node's matrix.
    static Rect ScreenBox(const Node& node, const Mat2D& toScreen);
    // The part of `clip` the box leaves; empty (zero size) when they do not meet.
    static Rect Intersect(const Rect& clip, const Rect& box);
};

}  // namespace vimo
