/*
 * Builds the empty nodes that mark a board's slots; the layout's settings and the order of
 * creation together decide which cell each node gets.
 */
#include "game/board/SlotMarkers.h"

#include <string>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/GridLayout.h"

namespace vimo {

GridLayout* AddSlotMarkers(Runtime& rt, Node* grid, int side, std::vector<Node*>& markers) {
    auto* layout = grid->AddComponent<GridLayout>();
    layout->startCorner = GridLayout::Corner::LowerLeft;
    layout->startAxis = GridLayout::Axis::Horizontal;
    layout->childAlignment = TextAnchor::MiddleCenter;
    layout->constraint = GridLayout::Constraint::FixedColumnCount;
    layout->constraintCount = side;
    // Rows are the outer loop to match the horizontal fill: with side 5, slot [1, 2] is index 7.
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c)
            markers.push_back(rt.CreateNode("Slot_" + std::to_string(r) + "_" + std::to_string(c), grid));
    return layout;
}

}  // namespace vimo
