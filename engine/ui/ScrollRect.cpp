/*
 * Scrolls by moving the content's anchored y, with the current distance kept in offset_. Wheel,
 * drag and ScrollIntoView all end in ScrollTo, which alone clamps and writes the position, so the
 * limits hold for each of them.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/ui/RectMask2D.h"

namespace vimo {

void ScrollRect::Awake() {
    // A mask already on the node is kept, not doubled.
    if (!GetComponent<RectMask2D>()) node()->AddComponent<RectMask2D>();
}

float ScrollRect::viewportHeight() const { return node()->rectSize().y; }

float ScrollRect::maxOffset() const {
    const Node* c = content.get();
    // Content 1500 high in a window of 600 gives 900; shorter content gives 0 and cannot scroll.
    return c ? std::max(0.f, c->rectSize().y - viewportHeight()) : 0.f;
}

void ScrollRect::ScrollTo(float offset) {
    // A NaN would pass through the clamp and spoil every later relative scroll.
    if (!std::isfinite(offset)) return;
    offset_ = std::clamp(offset, 0.f, maxOffset());
    if (Node* c = content.get()) c->anchoredPosition = {c->anchoredPosition.x, offset_};
}

void ScrollRect::ScrollIntoView(const Node* descendant) {
    Node* c = content.get();
    if (!c || !descendant || !descendant->IsChildOf(c)) return;
    // The descendant's rect in the content's units, measured down from the content's top.
    const Mat2D toContent = c->worldToLocal() * descendant->localToWorld();
    const Rect box = RectMask2D::ScreenBox(*descendant, toContent);
    const float contentTop = c->rect().y + c->rect().height;
    // y grows upwards, so distances from the top are taken by subtracting.
    const float top = contentTop - (box.y + box.height), bottom = contentTop - box.y;
    const float view = viewportHeight();
    // With offset 0 and a window of 600, an item from 700 to 800 scrolls to 200.
    if (top < offset_ || bottom - top > view)
        ScrollTo(top);
    else if (bottom > offset_ + view)
        ScrollTo(bottom - view);
}

ScrollRect* ScrollRect::Enclosing(const Node* node) {
    // Begins at the parent, so a scroll view is not its own encloser.
    for (const Node* n = node ? node->parent() : nullptr; n; n = n->parent())
        if (auto* s = n->GetComponent<ScrollRect>();
            s && s->isActiveAndEnabled() && s->content &&
            (node == s->content.get() || node->IsChildOf(s->content.get())))
            return s;
    return nullptr;
}

float ScrollRect::ScreenToUnits(float screenDy) const {
    // Screen pixels to the window's units: its transform's vertical scale.
    const Vec2 v = node()->worldToLocal().ApplyVector({0, screenDy});
    return v.y;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    // A press position other than the remembered one means a new press, which must pass the
    // threshold again.
    if (!dragging_ || e.pressPosition.x != dragPress_.x || e.pressPosition.y != dragPress_.y) {
        dragging_ = false;
        dragPress_ = e.pressPosition;
        const Vec2 moved = e.position - e.pressPosition;
        // Returning here leaves the press able to click.
        if (std::sqrt(moved.x * moved.x + moved.y * moved.y) < kDragThreshold) return;
        dragging_ = true;
        // The whole way from the press, so the content stays under the finger.
        ScrollBy(ScreenToUnits(moved.y));
    } else {
        // Past the threshold only the latest step is added.
        ScrollBy(ScreenToUnits(e.delta.y));
    }
    e.eligibleForClick = false;
}

void ScrollRect::OnScroll(PointerEventData& e) { ScrollBy(-e.scrollDelta.y * wheelStep); }

// Points a copy at its own content through the clone map.
void ScrollRect::RemapReferences(const CloneMap& map) { content = map.Map(content.get()); }

}  // namespace vimo
