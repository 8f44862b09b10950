#pragma once
// Places the active children of its node in a grid of equal cells, filling from `startCorner`
// along `startAxis`. Each child is anchored to the node's top-left corner and sized to the cell.
// With startCorner LowerLeft and startAxis Horizontal, child i sits in row i / columns counted
// from the bottom and column i % columns from the left.
//
// The grid owns its children's rects: at the start of every frame and again before drawing it
// puts each active child back in its cell, so a child of a grid cannot be moved, tweened or
// resized. Whatever travels between cells (the board's balls) lives in a sibling container and
// takes its slot from the child used as a marker: `ball->setPosition(marker->position())`, or a
// DOMove to it (world positions under a canvas are screen pixels). A scene builder that reads the
// markers before the first frame runs LayoutRebuilder::ForceRebuildLayoutImmediate(board) first.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/UITypes.h"

namespace vimo {

class GridLayout : public Cloneable<GridLayout, LayoutController> {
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

  private:
    // What the last placing started from and put down. When the settings, the node's size, the
    // active children's count and pivots are the same and every child still sits where it was put,
    // placing again would write the values already there, so it is skipped.
    struct Settings {
        RectOffset padding;
        Vec2 cellSize, spacing, size;
        Corner startCorner;
        Axis startAxis;
        TextAnchor childAlignment;
        Constraint constraint;
        int constraintCount;
        bool operator==(const Settings& o) const;
    };
    struct Placed {
        Vec2 pivot, anchoredPosition;
    };
    // Walks the children once, reading each child's flags and rect together (the cost of a frame of
    // a still grid is touching its children, not comparing).
    bool StillPlaced(const Settings& now) const;
    Settings placedWith_{};
    std::vector<Placed> placed_;
};

}  // namespace vimo
