#pragma once
// A thick polyline drawn on the canvas. Its points are in the local space of the node's parent
// (so a line under the board panel takes ball positions as they are); thickness is in the same
// units. Turns get a round outer corner so sharp bends show no notch; the ends are flat, unless
// `rounded` asks for round joins and ends with soft edges (for an opaque colour). It is not a
// raycast target unless asked, so it never steals the pointer from what lies beneath.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace vimo {

class UILineRenderer : public Cloneable<UILineRenderer, Graphic> {
  public:
    UILineRenderer() { raycastTarget = false; }

    std::vector<Vec2> points;
    float lineThickness = 25;
    bool rounded = false;

    void Populate(DrawList& out, const DrawContext& ctx) const override;
};

}  // namespace vimo
