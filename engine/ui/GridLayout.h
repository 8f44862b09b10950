#pragma once
// Places the active children of its node in a grid of equal cells, filling from `startCorner`
// along `startAxis`. Each child is anchored to the node's top-left corner and sized to the cell.
// With startCorner LowerLeft and startAxis Horizontal, child i sits in row i / columns counted
// from the bottom and column i % columns from the left.
#include <memory>

#include "engine/core/Math.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UITypes.h"

namespace vimo {

class GridLayout : public LayoutController {
  public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    RectOffset padding;
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void SetLayout() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace vimo
