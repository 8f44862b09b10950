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
        if (c && c->enabled()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

}  // namespace vimo::UITree
