#pragma once
// Walking the canvases the way they are drawn: root canvases by sorting order then root order,
// each subtree depth first in sibling order. Shared by drawing and raycasting so that "top-most"
// always means "drawn last".
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace vimo {

class Canvas;
class Runtime;

namespace UITree {

// The node's own transform: its local space to its parent's local space.
inline Mat2D LocalMatrix(const Node& n) {
    Vec3 p = n.localPosition();
    return Mat2D::TRS({p.x, p.y}, n.localRotationZ, {n.localScale.x, n.localScale.y});
}

// Active root canvases in drawing order.
void RootCanvases(const Runtime& runtime, std::vector<Canvas*>& out);

}  // namespace UITree
}  // namespace vimo
