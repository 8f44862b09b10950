#pragma once
// The invisible slot markers a board's balls are placed on, shared by the game's board and the
// tutorial's.
#include <vector>

namespace vimo {

class GridLayout;
class Node;
class Runtime;

// Slot markers under `grid`: invisible cells of a grid layout `side` wide, marker r*side + c
// being slot [r, c] (row 0 at the bottom, filled left to right), appended to `markers`.
GridLayout* AddSlotMarkers(Runtime& runtime, Node* grid, int side, std::vector<Node*>& markers);

}  // namespace vimo
