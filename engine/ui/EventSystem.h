#pragma once
// Input and the per-frame upkeep of the user interface, one per runtime (created on first use).
//
// Every Step, before any component updates, the system fits the root canvases to the screen,
// runs the layouts, then applies the input events queued since the last Step, in order:
//  - one pointer: the mouse, or the first finger down (a second finger is ignored until the first
//    lifts);
//  - a press goes to the top-most raycast target under the pointer (drawn last), skipping inactive
//    nodes and subtrees whose canvas group does not block raycasts, and bubbles up to the nearest
//    node with a handler;
//  - moving, pressed or not, sends exit and enter to the nodes the pointer leaves and enters. A
//    move while pressed is walked in sub-steps of at most kMoveStepUnits reference units, so a fast finger
//    that lands far from where it was still enters and leaves every node on the way (drag handlers get one
//    OnDrag per move, at its end);
//  - a release goes to the node that took the press; a click is sent when the release happens over
//    the node that the press would have clicked;
//  - keys (Escape is the Back key) are read through Input.
// Before drawing (LateUpdate) it runs the layouts again and refreshes the look of buttons and
// sliders.
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Input.h"
#include "engine/ui/Screen.h"

namespace vimo {

class Canvas;
class LayoutController;
class Selectable;

class EventSystem : public System {
  public:
    static constexpr int kMouse = -1;
    // Longest sub-step of a move, in reference units of the root canvas: well under half of the
    // smallest ball and of the gaps between them, so no target on the segment is stepped over.
    static constexpr float kMoveStepUnits = 32;

    explicit EventSystem(Runtime& runtime);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The runtime's event system, created and registered on first use.
    static EventSystem& Of(Runtime& runtime);
    static EventSystem* Find(Runtime& runtime);
    // Of the current runtime, or null when there is none.
    static EventSystem* current();

    // ---- queued input (screen pixels, y up); applied at the start of the next Step
    void QueuePointerDown(Vec2 screen, int pointerId = kMouse);
    void QueuePointerMove(Vec2 screen, int pointerId = kMouse);
    void QueuePointerUp(Vec2 screen, int pointerId = kMouse);
    void QueueKeyDown(KeyCode key);
    void QueueKeyUp(KeyCode key);
    // A wheel's turn at the pointer's position (notches; y > 0 scrolls up).
    void QueueScroll(Vec2 delta);
    size_t queuedEventCount() const { return queue_.size(); }

    ScreenMetrics screen;

    // The top-most raycast target under a screen point, or null.
    Node* Raycast(Vec2 screen) const;
    // The node a tap at that point would click (the raycast hit or its nearest ancestor with a
    // click handler), or null.
    Node* ClickTargetAt(Vec2 screen) const;
    const PointerEventData& pointer() const { return pointer_; }
    bool IsPointerOverGameObject() const { return pointer_.pointerEnter.get() != nullptr; }

    // ---- polled state (see Input)
    bool GetKeyDown(KeyCode k) const { return keyDown_[Index(k)]; }
    bool GetKeyUp(KeyCode k) const { return keyUp_[Index(k)]; }
    bool GetKey(KeyCode k) const { return keyHeld_[Index(k)]; }
    // The keys that went down this frame, in the order they were pressed, repeats included (a
    // script may press the same key twice before a frame runs).
    const std::vector<KeyCode>& keysDownInOrder() const { return keysDownInOrder_; }
    // Whether Shift was held when the i-th key of keysDownInOrder() went down (Shift+Tab).
    bool shiftHeldAt(size_t i) const { return i < shiftAtDown_.size() && shiftAtDown_[i]; }
    Vec2 mousePosition() const { return mousePosition_; }
    bool mouseDown() const { return mouseDown_; }
    bool mouseUp() const { return mouseUp_; }
    bool mouseHeld() const { return pressedId_.has_value(); }
    int touchCount() const;
    // Off, as the game expects: touchCount() never reports more than the one pointer in use.
    bool multiTouchEnabled = false;

    // ---- registry kept by the components themselves
    void Register(Canvas* c);
    void Unregister(Canvas* c);
    void Register(LayoutController* l);
    void Unregister(LayoutController* l);
    void Register(Selectable* s);
    void Unregister(Selectable* s);
    // The enabled controls, in the order they were enabled.
    const std::vector<Selectable*>& selectables() const { return selectables_; }

    // Fits every root canvas to `screen` and runs every layout, parents before children.
    void UpdateCanvasesAndLayouts();
    // Runs the layouts of one subtree now.
    void RunLayouts(const Node* subtreeRoot);

    void EarlyUpdate() override;
    void LateUpdate() override;

  private:
    enum class EventType { Down, Move, Up, KeyDown, KeyUp, Scroll };
    struct QueuedEvent {
        EventType type;
        Vec2 position;  // the wheel's delta for Scroll
        int pointerId;
        KeyCode key;
    };

    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }
    void HandleDown(Vec2 p, int id);
    void HandleMove(Vec2 p, int id);
    void HandleUp(Vec2 p, int id);
    void HandleScroll(Vec2 delta);
    Node* MovePointer(Vec2 p);
    float MoveStepPixels() const;
    void UpdateHover(Node* hit);

    Runtime& runtime_;
    struct HitCache;
    std::unique_ptr<HitCache> hits_;  // what Raycast keeps of the tree between calls
    std::vector<QueuedEvent> queue_, processing_;
    PointerEventData pointer_;
    std::vector<Ref<Node>> hovered_;  // the node under the pointer and its ancestors, deepest first
    std::vector<Node*> chainScratch_;
    Ref<Node> clickCandidate_;      // the click handler the press would click
    std::optional<int> pressedId_;  // the pointer that is down
    std::vector<int> fingers_;      // every finger down, ignored ones included
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyDown_{}, keyUp_{}, keyHeld_{};
    std::vector<KeyCode> keysDownInOrder_;
    std::vector<bool> shiftAtDown_;
    Vec2 mousePosition_;
    bool mouseDown_ = false, mouseUp_ = false;

    std::vector<Canvas*> canvases_;
    std::vector<LayoutController*> layouts_;
    std::vector<Selectable*> selectables_;
    std::vector<LayoutController*> layoutScratch_;
};

}  // namespace vimo
