/*
 * SetLayout derives one side from the other, taking the known side from the node's own rect or, in
 * the two parent modes, from the parent's, where it also overwrites anchors and position.
 */
#include "engine/ui/AspectRatioFitter.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace vimo {

void AspectRatioFitter::SetLayout() {
    Node* n = node();
    if (!n || aspectRatio <= 0) return;
    Vec2 size = n->rectSize();
    switch (aspectMode) {
        case AspectMode::None:
            return;
        case AspectMode::WidthControlsHeight:
            n->SetSizeWithCurrentAnchors({size.x, size.x / aspectRatio});
            return;
        case AspectMode::HeightControlsWidth:
            n->SetSizeWithCurrentAnchors({size.y * aspectRatio, size.y});
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            if (!n->parent()) return;
            Vec2 ps = n->parent()->rectSize();
            if (ps.x <= 0 || ps.y <= 0) return;
            // With a 1600x900 parent and ratio 1 the comparison is false, so FitInParent goes by
            // height (900x900) and EnvelopeParent by width (1600x1600).
            bool byWidth = (ps.x / ps.y < aspectRatio) == (aspectMode == AspectMode::FitInParent);
            Vec2 want = byWidth ? Vec2{ps.x, ps.x / aspectRatio} : Vec2{ps.y * aspectRatio, ps.y};
            n->anchorMin = {0, 0};
            n->anchorMax = {1, 1};
            n->anchoredPosition = {0, 0};
            // The anchors span the parent, so this holds only the difference: (-700, 0) for that
            // 900x900 fit.
            n->sizeDelta = want - ps;
            return;
        }
    }
}

}  // namespace vimo
