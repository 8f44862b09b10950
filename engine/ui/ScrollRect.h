#pragma once
// A vertical scroll view. Its node is the window (it adds a RectMask2D, so nothing outside shows or
// takes a touch) and `content` a child anchored to the window's top, as tall as what it holds.
// The wheel, a drag and ScrollBy / ScrollTo move the content, never past either end.
//
// A drag starts once the pointer has moved kDragThreshold pixels from where it was pressed; from
// then on the press no longer clicks, so letting go over an item after scrolling picks nothing.
// Presses on the items still reach them: the items take the press and the tap, the view takes the
// drag (the nearest drag handler above them).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/EventInterfaces.h"

namespace vimo {

class Node;

class ScrollRect : public Cloneable<ScrollRect>, public IDragHandler, public IScrollHandler {
  public:
    static constexpr float kDragThreshold = 10;  // screen pixels

    Ref<Node> content;
    float wheelStep = 100;  // reference units a wheel notch moves

    // 0 with the top of the content at the top of the window; at most maxOffset().
    float offset() const { return offset_; }
    float maxOffset() const;
    float viewportHeight() const;
    void ScrollTo(float offset);
    // Positive moves further down the content (shows what is below).
    void ScrollBy(float units) { ScrollTo(offset_ + units); }
    // The least scroll that brings `descendant`'s rect wholly into the window (its top when it is
    // taller than the window).
    void ScrollIntoView(const Node* descendant);

    // The scroll view whose content holds `node`, or null.
    static ScrollRect* Enclosing(const Node* node);

    void Awake() override;
    void OnDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void RemapReferences(const CloneMap& map) override;

  private:
    float ScreenToUnits(float screenDy) const;
    float offset_ = 0;
    bool dragging_ = false;
    Vec2 dragPress_;  // the press the drag belongs to
};

}  // namespace vimo
