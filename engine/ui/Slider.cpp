/*
 * Pointer positions become a fraction of the track, then a value, and pass through Set, which
 * limits, stores, draws and announces it. RefreshVisuals goes the other way, from the stored value
 * to the anchors of the fill and handle.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace vimo {

namespace {
bool Horizontal(Slider::Direction d) {
    return d == Slider::Direction::LeftToRight || d == Slider::Direction::RightToLeft;
}
bool Reversed(Slider::Direction d) {
    return d == Slider::Direction::RightToLeft || d == Slider::Direction::TopToBottom;
}
}  // namespace

float Slider::normalizedValue() const {
    // Equal bounds would divide by zero below.
    if (maxValue == minValue) return 0;
    // Also works with swapped bounds: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    return Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::setNormalizedValue(float t) { setValue(Lerp(minValue, maxValue, Clamp01(t))); }

void Slider::Set(float v, bool notify) {
    // Sorted because std::clamp needs its lower bound first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through the clamp and never equal the stored value, so every call would count
    // as a change.
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) {
        // Redraws even when the value is the same, since the bounds or direction may have changed.
        RefreshVisuals();
        return;
    }
    value_ = v;
    RefreshVisuals();
    // Comes last, so listeners see the new value and anchors already in place.
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateFromPointer(Vec2 screen) {
    // The area the value maps onto: the handle's track, else the fill's, else the slider itself.
    Node* area = node();
    if (Node* h = handleRect.get(); h && h->parent())
        area = h->parent();
    else if (Node* f = fillRect.get(); f && f->parent())
        area = f->parent();
    Vec2 local = area->worldToLocal().Apply(screen);
    Rect r = area->rect();
    // With x = -100 and width 200, a local x of 50 gives 0.75, or 0.25 when reversed. An area
    // without size gives 0 before reversal.
    float t = Horizontal(direction) ? (r.width > 0 ? (local.x - r.x) / r.width : 0)
                                    : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    if (Reversed(direction)) t = 1 - t;
    setNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) UpdateFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (IsInteractable()) UpdateFromPointer(e.position);
}

void Slider::RefreshVisuals() {
    Selectable::RefreshVisuals();
    float t = normalizedValue();
    bool h = Horizontal(direction), rev = Reversed(direction);
    if (Node* f = fillRect.get()) {
        // The cross axis keeps the full 0 to 1. At t = 0.3 the fill spans 0 to 0.3, or 0.7 to 1
        // when reversed.
        Vec2 lo{0, 0}, hi{1, 1};
        if (h)
            (rev ? lo.x : hi.x) = rev ? 1 - t : t;
        else
            (rev ? lo.y : hi.y) = rev ? 1 - t : t;
        f->anchorMin = lo;
        f->anchorMax = hi;
    }
    if (Node* hd = handleRect.get()) {
        float at = rev ? 1 - t : t;
        if (h)
            hd->anchorMin.x = hd->anchorMax.x = at;
        else
            hd->anchorMin.y = hd->anchorMax.y = at;
    }
}

void Slider::RemapReferences(const CloneMap& map) {
    Selectable::RemapReferences(map);
    fillRect = map.Map(fillRect.get());
    handleRect = map.Map(handleRect.get());
}

}  // namespace vimo
