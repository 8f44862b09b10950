#pragma once
// Plays the board from the keyboard by standing in for the finger: a focus ring marks one slot,
// the arrow keys move it, Space or Enter presses the pointer on the focused ball, the arrows then
// move the pressed pointer onto the neighbouring ball, Backspace moves it back onto the ball
// before the last, and Enter lifts it. Every press, move and release goes through the event
// system at ball centres, so the balls' own pointer handlers and the tracing decide what happens:
// the path rule, the sounds, the booster modes, the merge and what it stores are the same as with
// a finger.
//
// A move the path refuses (an unequal neighbour) is taken back onto the end of the path on the
// next frame, so the pointer, the line's end and the ring always sit on the last ball of the path.
// In the Shuffle, Delete and Merge modes, Space or Enter is a tap on the focused ball.
//
// Keys are taken one a frame in the order they were pressed, so each step sees the outcome of
// the one before; keys pressed together (a script's "key" lines without a frame between) wait
// their turn. Keys act only on the gameplay screen in a game state that takes pointer input, and only while
// no other pointer (mouse, finger) is down and the focus ring of the buttons does not hold them (Tab
// moves it onto the heads-up display's buttons; Tab past the last one gives the keys back here). The first
// key only shows the ring, so nothing happens at a place the player cannot see; a press of the mouse or a
// finger hides it again. Escape is not read here: it stays the Back key.
#include <deque>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/UpdateSchedule.h"

namespace vimo {

class BoardItem;
class BoardManager;
class GameDataController;
class GameUIManager;
class TraceManager;
class EventSystem;
class Image;
class Node;
enum class KeyCode;

class KeyboardPlay : public Component, public UpdateSchedule {
  public:
    // The pointer id of the keyboard's stand-in finger; the mouse is EventSystem::kMouse (-1) and
    // fingers count from 0, so the three never mix.
    static constexpr int kPointerId = -2;
    // How much wider the ring is than a ball: it circles the ball inside the gap to its
    // neighbours (a third of a ball).
    static constexpr float kRingScale = 1.3f;
    // Keys waiting for their frame beyond this are dropped (a stuck key, a runaway script).
    static constexpr size_t kMaxPendingKeys = 32;

    // Adds keyboard play to `board`, whose balls live under its BoardPanel: a node "KeyboardPlay"
    // beside the panel (drawn over the balls and under the path's line) holding this component and
    // its ring "KeyboardFocusRing". The keys trace through `trace` and act only while `ui` shows
    // the gameplay screen in a mode of `data` that takes them. Calling it again for the same panel
    // returns the same component; null when the board has no panel in a scene.
    static KeyboardPlay* AttachTo(BoardManager& board, TraceManager& trace, GameUIManager& ui,
                                  GameDataController& data);

    // The focused slot [row, column], row 0 at the bottom; the middle of the board at first.
    int focusRow = -1, focusColumn = -1;
    Image* focusRing = nullptr;

    bool ringShown() const;
    // The keyboard's pointer is down (a path is being traced from the keyboard).
    bool holding() const { return holding_; }
    // The board is in front in a state that takes its keys: the buttons' focus ring leaves them
    // here until Tab brings it.
    bool TakesKeys() const { return InputMode() != Mode::None; }

    void Update() override;
    double SecondsUntilUpdateDue() const override;

  private:
    enum class Mode { None, Trace, Tap };
    Mode InputMode() const;
    void Settle(EventSystem& events);
    void HandleKey(KeyCode key, EventSystem& events, BoardManager& board, Mode mode);
    void Extend(BoardManager& board, int dRow, int dColumn, EventSystem& events);
    void StepBack(EventSystem& events);
    void MovePointerTo(BoardItem* ball, EventSystem& events);
    void Lift(EventSystem& events);
    void PlaceRing(BoardManager& board);
    void ShowRing(bool on);

    Ref<Node> boardPanel_;
    Ref<BoardManager> board_;
    Ref<TraceManager> trace_;
    Ref<GameUIManager> ui_;
    Ref<GameDataController> data_;
    std::deque<KeyCode> pending_;
    bool holding_ = false;
    Ref<BoardItem> pointerOn_;  // the ball the keyboard's pointer was last sent to
    Vec2 pointerAt_;
};

}  // namespace vimo
