#include "engine/ui/UITree.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"

namespace vimo::UITree {

void RootCanvases(const Runtime& runtime, std::vector<Canvas*>& out) {
    out.clear();
    for (Node* r : runtime.roots()) {
        if (!r->activeSelf() || r->destroyRequested()) continue;
        auto* c = r->GetComponent<Canvas>();
        if (!c || !c->enabled()) continue;
        // Placed after every canvas of the same or a lower order, so equal orders keep root order.
        // An insertion into the reused vector, where std::stable_sort would take a temporary
        // buffer from the heap every frame.
        auto at = std::upper_bound(out.begin(), out.end(), c->sortingOrder,
                                   [](int order, const Canvas* x) { return order < x->sortingOrder; });
        out.insert(at, c);
    }
}

}  // namespace vimo::UITree
