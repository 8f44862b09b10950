#pragma once
// Places the active children of its node evenly on a circle of `radius` around the node's pivot,
// from `startAngle` on, spread over the arc from minAngle to maxAngle (degrees, counter-clockwise
// from the right). A full circle divides 360 by the child count; a partial arc puts the first and
// last child on its two ends. Tweening the radius and calling Rebuild() each step makes a burst.
#include <memory>

#include "engine/ui/LayoutController.h"

namespace vimo {

class RadialLayout : public Cloneable<RadialLayout, LayoutController> {
  public:
    float radius = 0;
    float minAngle = 0;
    float maxAngle = 360;
    float startAngle = 0;

    void Rebuild() { SetLayout(); }
    void SetLayout() override;
};

}  // namespace vimo
