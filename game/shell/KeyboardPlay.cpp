#include "game/shell/KeyboardPlay.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "game/board/BoardItem.h"
#include "game/board/BoardManager.h"
#include "game/board/GameDataController.h"
#include "game/board/TraceManager.h"
#include "game/shell/GameUIManager.h"

namespace vimo {

namespace {

Vec2 CentreOf(const BoardItem* ball) {
    const Node* n = ball->node();
    return n->localToWorld().Apply(n->rect().center());
}

// The path's last ball while a path is being traced and that ball is still on the board; null
// otherwise (no path, or the list still holds balls of a merge that is flying away).
BoardItem* PathEnd(const BoardManager& board, const TraceManager* trace) {
    if (!trace || trace->mouseState != TraceManager::MouseStates::Clicked ||
        trace->SelectedBoardItems.empty())
        return nullptr;
    BoardItem* end = trace->SelectedBoardItems.back();
    return end && board.ItemAt(end->row, end->column) == end ? end : nullptr;
}

bool IsBoardKey(KeyCode k) {
    switch (k) {
        case KeyCode::UpArrow:
        case KeyCode::DownArrow:
        case KeyCode::LeftArrow:
        case KeyCode::RightArrow:
        case KeyCode::Space:
        case KeyCode::Return:
        case KeyCode::Backspace:
            return true;
        default:
            return false;
    }
}

}  // namespace

KeyboardPlay* KeyboardPlay::AttachTo(BoardManager& board, TraceManager& trace, GameUIManager& ui,
                                     GameDataController& data) {
    Node* boardPanel = board.BoardPanel;
    if (!boardPanel || !boardPanel->parent()) return nullptr;
    Node* parent = boardPanel->parent();
    for (Node* sibling : parent->children())
        if (auto* existing = sibling->GetComponent<KeyboardPlay>();
            existing && existing->boardPanel_.get() == boardPanel)
            return existing;

    Runtime& rt = boardPanel->runtime();
    rt.BeginBuild();
    // A sibling (never a child: a new game clears the panel's children) with the panel's own
    // rect, so the ring's size is in the units the balls are sized in.
    Node* n = rt.CreateNode("KeyboardPlay", parent);
    n->anchorMin = boardPanel->anchorMin;
    n->anchorMax = boardPanel->anchorMax;
    n->pivot = boardPanel->pivot;
    n->anchoredPosition = boardPanel->anchoredPosition;
    n->sizeDelta = boardPanel->sizeDelta;
    n->positionZ = boardPanel->positionZ;
    n->localScale = boardPanel->localScale;
    n->localRotationZ = boardPanel->localRotationZ;
    n->SetSiblingIndex(boardPanel->GetSiblingIndex() + 1);

    Node* ringNode = rt.CreateNode("KeyboardFocusRing", n);
    Image* ring = Image::AddDecoration(ringNode);  // never takes the pointer from the ball below
    ring->sprite = Sprite::File("icons/focus_ring.svg");
    ring->color = Color::white();
    ringNode->SetActive(false);

    auto* keys = n->AddComponent<KeyboardPlay>();
    keys->boardPanel_ = boardPanel;
    keys->board_ = &board;
    keys->trace_ = &trace;
    keys->ui_ = &ui;
    keys->data_ = &data;
    keys->focusRing = ring;
    rt.EndBuild();
    return keys;
}

bool KeyboardPlay::ringShown() const { return focusRing && focusRing->node()->activeSelf(); }

void KeyboardPlay::ShowRing(bool on) {
    if (focusRing && focusRing->node()->activeSelf() != on) focusRing->node()->SetActive(on);
}

KeyboardPlay::Mode KeyboardPlay::InputMode() const {
    const GameUIManager* ui = ui_.get();
    const GameDataController* data = data_.get();
    if (!ui || !data || ui->ActiveScreen != Screens::Gameplayscreen) return Mode::None;
    switch (data->gamestate()) {
        case GameState::Playing:
        case GameState::PausedForSwapTwo:
            return Mode::Trace;
        case GameState::PausedForShuffle:
        case GameState::PausedForDelete:
        case GameState::PausedForMerge:
            return Mode::Tap;
        default:
            return Mode::None;
    }
}

double KeyboardPlay::SecondsUntilUpdateDue() const {
    // One key is played a frame; a held path settles on the frames after its pointer moved.
    if (!pending_.empty()) return 0;
    return holding_ ? kUpdatePollSeconds : kNeverDue;
}

void KeyboardPlay::Update() {
    auto* events = EventSystem::Find(runtime());
    BoardManager* board = board_.get();
    if (!events || !board || !boardPanel_ || board->row <= 0) return;
    const int side = board->row;
    if (focusRow < 0 || focusColumn < 0) focusRow = focusColumn = (side - 1) / 2;
    focusRow = std::clamp(focusRow, 0, side - 1);
    focusColumn = std::clamp(focusColumn, 0, side - 1);

    // The mouse or a finger took over: the ring waits for the next key.
    if (events->mouseDown() && events->pointer().pointerId != kPointerId) ShowRing(false);

    // The buttons' ring took this frame's keys: they are not the board's, and one ring shows.
    auto* focus = FocusNavigator::Find(runtime());
    if (focus && focus->tookKeys())
        ShowRing(false);
    else
        for (KeyCode k : events->keysDownInOrder())
            if (IsBoardKey(k) && pending_.size() < kMaxPendingKeys) pending_.push_back(k);

    if (holding_) Settle(*events);
    const Mode mode = InputMode();
    if (mode == Mode::None) {
        pending_.clear();  // keys meant for a board that is not there now are not kept for later
    } else if (!pending_.empty()) {
        const KeyCode k = pending_.front();
        pending_.pop_front();
        HandleKey(k, *events, *board, mode);
    }
    PlaceRing(*board);
}

// Runs before the key of a frame, once last frame's pointer events have been applied.
void KeyboardPlay::Settle(EventSystem& events) {
    if (!events.mouseHeld() || events.pointer().pointerId != kPointerId) {
        // The press never landed (another pointer was down first) or was lifted elsewhere.
        holding_ = false;
        pointerOn_.reset();
        return;
    }
    // Leaving the gameplay screen or the path's mode lifts the finger, as a real one would be.
    if (InputMode() != Mode::Trace) {
        Lift(events);
        return;
    }
    BoardItem* end = board_ ? PathEnd(*board_, trace_.get()) : nullptr;
    if (!end) return;
    // A refused step left the pointer on a ball outside the path: back onto the path's end.
    if (end != pointerOn_.get()) MovePointerTo(end, events);
    focusRow = end->row;
    focusColumn = end->column;
}

void KeyboardPlay::HandleKey(KeyCode key, EventSystem& events, BoardManager& board, Mode mode) {
    int dRow = 0, dColumn = 0;  // row 0 is the bottom row
    switch (key) {
        case KeyCode::UpArrow:
            dRow = 1;
            break;
        case KeyCode::DownArrow:
            dRow = -1;
            break;
        case KeyCode::RightArrow:
            dColumn = 1;
            break;
        case KeyCode::LeftArrow:
            dColumn = -1;
            break;
        default:
            break;
    }
    const bool arrow = dRow != 0 || dColumn != 0;
    const bool enter = key == KeyCode::Return, space = key == KeyCode::Space;

    if (!ringShown()) {
        ShowRing(true);
        return;
    }
    if (holding_) {
        if (enter)
            Lift(events);
        else if (key == KeyCode::Backspace)
            StepBack(events);
        else if (arrow)
            Extend(board, dRow, dColumn, events);
        return;
    }
    if (arrow) {
        focusRow = std::clamp(focusRow + dRow, 0, board.row - 1);
        focusColumn = std::clamp(focusColumn + dColumn, 0, board.column - 1);
        return;
    }
    if (!enter && !space) return;
    if (events.mouseHeld()) return;  // the mouse or a finger is tracing
    BoardItem* ball = board.ItemAt(focusRow, focusColumn);
    if (!ball) return;
    const Vec2 p = CentreOf(ball);
    events.QueuePointerDown(p, kPointerId);
    pointerOn_ = ball;
    pointerAt_ = p;
    if (mode == Mode::Tap)
        events.QueuePointerUp(p, kPointerId);  // press and release on the ball: the booster's tap
    else
        holding_ = true;
}

void KeyboardPlay::Extend(BoardManager& board, int dRow, int dColumn, EventSystem& events) {
    // From the path's end, which Settle made the focus; the path rule decides on the next frame.
    if (BoardItem* next = board.ItemAt(focusRow + dRow, focusColumn + dColumn)) MovePointerTo(next, events);
}

void KeyboardPlay::StepBack(EventSystem& events) {
    // Onto the ball before the last: the path rule's own step back.
    const TraceManager* trace = trace_.get();
    if (!trace || trace->mouseState != TraceManager::MouseStates::Clicked) return;
    const auto& path = trace->SelectedBoardItems;
    if (path.size() >= 2) MovePointerTo(path[path.size() - 2], events);
}

void KeyboardPlay::MovePointerTo(BoardItem* ball, EventSystem& events) {
    pointerAt_ = CentreOf(ball);
    pointerOn_ = ball;
    events.QueuePointerMove(pointerAt_, kPointerId);
}

void KeyboardPlay::Lift(EventSystem& events) {
    events.QueuePointerUp(pointerAt_, kPointerId);
    holding_ = false;
    pointerOn_.reset();
}

void KeyboardPlay::PlaceRing(BoardManager& board) {
    if (!ringShown()) return;
    Node* ring = focusRing->node();
    const Vec2 at = boardPanel_->localToWorld().Apply(board.SlotPosition(focusRow, focusColumn));
    ring->setPosition({at.x, at.y, ring->position().z});
    const float ball = board.row == 4 ? board.BallSizeFor4 : board.BallSizeFor5;
    ring->sizeDelta = {ball * kRingScale, ball * kRingScale};
}

}  // namespace vimo
