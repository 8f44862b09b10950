#pragma once
// Collects what the canvases of a runtime draw this frame, in drawing order: root canvases by
// sorting order, each tree depth first in sibling order; inactive nodes, disabled graphics and
// subtrees faded to nothing by their canvas group are skipped.
#include "engine/ui/DrawList.h"

namespace vimo {

class Runtime;

struct CanvasDrawer {
    static void Build(const Runtime& runtime, DrawList& out);
};

}  // namespace vimo
