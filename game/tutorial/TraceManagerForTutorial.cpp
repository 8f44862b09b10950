/*
 * Collects the balls the pointer passes over into a path and, on release, merges them. Presses and
 * enters arrive from the balls through TryAddMe, which edits SelectedBoardItems and redraws the
 * line. Release starts a coroutine that asks the rules for the result, applies it to the live
 * balls, flies the others into the target and then hands over to the board for the fall and the
 * lesson check. The path holds plain pointers, so a ball that is destroyed must also leave it.
 */
#include "game/tutorial/TraceManagerForTutorial.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/ui/UILineRenderer.h"
#include "game/board/GameDataController.h"
#include "game/board/TraceLine.h"
#include "game/common/SoundManager.h"
#include "game/rules/BoardRules.h"
#include "game/rules/Puzzle.h"
#include "game/tutorial/BoardItem1.h"
#include "game/tutorial/BoardManagerForTutorial.h"

namespace vimo {

namespace {
// Outside gameplay the game is Paused, which is the only state the lessons trace in; without the
// game data (the very first launch) that is the state too.
bool Tracing(const GameDataController* data) { return !data || data->gamestate() == GameState::Paused; }
void HidePreview(BoardItem1* preview) {
    if (preview) preview->node()->SetActive(false);
}
}  // namespace

void TraceManagerForTutorial::Start() {
    mouseState = MouseStates::Released;
    SelectedBoardItems.clear();
    HidePreview(collectedBoardItem);
}

void TraceManagerForTutorial::StartCollecting() { mouseState = MouseStates::Clicked; }

void TraceManagerForTutorial::ReleaseCollecting() {
    // The state changes before the merge starts, so balls entered from now on are no longer added.
    mouseState = MouseStates::Released;
    StartCoroutine(checkCollectedBoardItems());
}

void TraceManagerForTutorial::RebuildLine() {
    trace::RebuildLine(lineRenderer, SelectedBoardItems, uilinerendererlastpoint);
}

// Enter events also arrive when nothing is pressed, and the Released test drops those. The path
// rule then decides whether the ball extends the path, takes back its last step or changes
// nothing.
void TraceManagerForTutorial::TryAddMe(BoardItem1* g) {
    if (!g || mouseState == MouseStates::Released || !Tracing(gameData.get())) return;
    switch (trace::StepFor(SelectedBoardItems, *g)) {
        case board::PathStep::StepBack:
            SelectedBoardItems.pop_back();
            if (auto* sound = soundManager.get()) sound->ReleaseNumber();
            break;
        case board::PathStep::Append:
            // The line takes the colour of the first ball and keeps it while the path grows.
            if (SelectedBoardItems.empty() && lineRenderer) lineRenderer->color = g->color;
            SelectedBoardItems.push_back(g);
            g->AddMeAnimation();
            break;
        case board::PathStep::Ignore:
            if (std::find(SelectedBoardItems.begin(), SelectedBoardItems.end(), g) !=
                SelectedBoardItems.end())
                Debug::Log(g->node()->name() + " zaten var");
            break;
    }
    RebuildLine();
    HidePreview(collectedBoardItem);
}

void TraceManagerForTutorial::Update() {
    if (mouseState == MouseStates::Clicked)
        trace::FollowPointer(runtime(), lineRenderer, uilinerendererlastpoint);
}

Routine TraceManagerForTutorial::checkCollectedBoardItems() {
    if (lineRenderer) lineRenderer->points.clear();
    HidePreview(collectedBoardItem);
    // A path of one ball, such as a plain tap, has nothing to merge and is dropped.
    if (SelectedBoardItems.size() < 2) {
        SelectedBoardItems.clear();
        co_await NextFrame();
        co_return;
    }
    auto* board = boardManager.get();
    // The game's merge: every ball of the path flies into the last one, which takes the value.
    rules::MergeResult merged;
    if (board) {
        // The merge is worked out on a copy of the board; the lines below carry its result over to
        // the real balls.
        rules::Puzzle puzzle = board->PuzzleNow();
        std::vector<board::Slot> path;
        for (const BoardItem1* b : SelectedBoardItems) path.push_back({b->row, b->column});
        merged = rules::Merge(puzzle, path);
    }
    BoardItem1* last = merged.merged ? board->ItemAt(merged.target.row, merged.target.column) : nullptr;
    if (!last) {
        SelectedBoardItems.clear();
        co_await NextFrame();
        co_return;
    }
    const Vec3 t = last->node()->localPosition();
    // For two 2s the target becomes 4. The value is set before the repaint, which reads it.
    last->amount = merged.value;
    last->setAmountAndUI();
    last->AnimateAfterMerge();
    for (const board::Slot& s : merged.emptied.view()) {
        BoardItem1* b = board->ItemAt(s.row, s.column);
        if (!b) continue;
        // The slot is emptied at once, while its ball is still flying, so the fall planned later
        // treats it as free.
        board->BoardItems[static_cast<size_t>(s.row)][static_cast<size_t>(s.column)] = nullptr;
        Node* n = b->node();
        // The ball may be gone by the time the flight ends, for instance when the board is
        // cleared. The reference lets the callback check that before removing it from the path.
        Ref<BoardItem1> alive(b);
        trace::FlyInto(n, t, [this, alive, n] {
            if (BoardItem1* item = alive.get()) std::erase(SelectedBoardItems, item);
            n->runtime().Destroy(n);
        });
    }
    if (auto* sound = soundManager.get()) sound->PlaySoundFx("success");
    // The absorbed balls get 0.4 seconds to fly before the remaining ones start to fall.
    co_await WaitSeconds(0.4f);
    // Waits for the board's fall and lesson check to finish before the path is cleared.
    if (board) co_await WaitForRoutine(board->StartCoroutine(board->ResetBoardAfterSwipe()));
    SelectedBoardItems.clear();
    co_await NextFrame();
}

}  // namespace vimo
