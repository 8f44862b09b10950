#pragma once
// Pointer events and the interfaces a component implements to receive them. An event goes to
// every enabled component of the receiving node that implements the interface; the receiving
// node is the hit node or its nearest ancestor that has such a component.
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace vimo {

class Node;

struct PointerEventData {
    int pointerId = -1;         // -1: the mouse; 0 and up: a finger
    Vec2 position;              // screen pixels, y up
    Vec2 delta;                 // movement since the previous event
    Vec2 pressPosition;         // where the current press began
    Ref<Node> pointerEnter;     // deepest node under the pointer
    Ref<Node> pointerPress;     // node that received the press (down handler, else click handler)
    Ref<Node> rawPointerPress;  // node hit by the press, handler or not
    Ref<Node> pointerDrag;      // node that receives drag events of this press
    bool pressed = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Vec2 scrollDelta;  // a wheel's turn: y > 0 away from the player (scrolls up), in notches
    int clickCount = 0;
    double clickTime = 0;  // unscaled time of the last click
};

struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
// A wheel turned over the node (or a descendant without a handler of its own).
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};

}  // namespace vimo
