/*
 * Collects the balls a finger passes over and turns them into a merge or a swap. StartCollecting
 * opens a path, TryAddMe grows or shortens it, and ReleaseCollecting hands it to
 * checkCollectedBoardItems, which lets the rules decide and then plays the result on the board.
 * SelectedBoardItems and mouseState are shared by all these steps. MergeButtonClick is a separate
 * way in: it merges around one ball without a path, but uses the same absorbing and score display.
 */
#include "game/board/TraceManager.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILineRenderer.h"
#include "engine/ui/UITweens.h"
#include "game/board/BoardItem.h"
#include "game/board/BoardManager.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/board/TraceLine.h"
#include "game/common/LocalizationController.h"
#include "game/common/SoundManager.h"
#include "game/rules/BoardRules.h"
#include "game/rules/Puzzle.h"

namespace vimo {

// Without game data the game counts as paused, so TryAddMe accepts no ball.
GameState TraceManager::State() const { return gameData ? gameData->gamestate() : GameState::Paused; }

void TraceManager::SetState(GameState s) {
    if (gameData) gameData->SetGameState(s);
}

std::string TraceManager::Localized(const std::string& key) const {
    return localization ? localization->GetLocalizedValue(key) : key;
}

SoundManager* TraceManager::Sound() const { return soundManager.get(); }

void TraceManager::SetNewGameButtonShown(bool on) {
    if (NewGameButton) NewGameButton->SetActive(on);
}

// Names the empty collaborators and leaves it to the caller what to do about them.
std::vector<std::string> TraceManager::MissingCollaborators() const {
    std::vector<std::string> missing;
    if (!boardManager) missing.push_back("boardManager");
    if (!gameData) missing.push_back("gameData");
    if (!levelManager) missing.push_back("levelManager");
    if (!soundManager) missing.push_back("soundManager");
    if (!localization) missing.push_back("localization");
    if (!shell) missing.push_back("shell");
    if (!NewGameButton) missing.push_back("NewGameButton");
    return missing;
}

void TraceManager::Start() {
    mouseState = MouseStates::Released;
    SelectedBoardItems.clear();
    if (scoreInGame) scoreInGame->text = std::to_string(0);
    if (bestScore)
        if (auto* data = gameData.get()) bestScore->text = board::FormatN0(data->HighScore());
}

// Must come before the first TryAddMe, which ignores balls while the state is Released.
void TraceManager::StartCollecting() { mouseState = MouseStates::Clicked; }

void TraceManager::ReleaseCollecting() {
    // Only a release that ends a press which started a path ends it: a tap in a booster's mode
    // never started one.
    if (mouseState != MouseStates::Clicked) return;
    // Set before the routine starts, so that balls entered after the release no longer join the
    // path being resolved.
    mouseState = MouseStates::Released;
    StartCoroutine(checkCollectedBoardItems());
}

// Gives up a path without merging it. With no press and no balls it leaves the preview and the
// new-game button as they are.
void TraceManager::DropPath() {
    if (mouseState != MouseStates::Clicked && SelectedBoardItems.empty()) return;
    mouseState = MouseStates::Released;
    SelectedBoardItems.clear();
    ShowPreviewOff();
}

void TraceManager::RebuildLine() {
    trace::RebuildLine(lineRenderer, SelectedBoardItems, uilinerendererlastpoint);
}

// Called with the ball the finger has entered. In swap mode it just gathers balls; in play the
// path rule decides between adding the ball, stepping back and ignoring it.
void TraceManager::TryAddMe(BoardItem* g) {
    if (!g || mouseState == MouseStates::Released) return;
    const GameState s = State();
    if (s == GameState::PausedForSwapTwo) {
        // No path rule applies here: whatever is picked is judged by rules::SwapBalls on release.
        SelectedBoardItems.push_back(g);
        if (lineRenderer) {
            lineRenderer->color = {0.5f, 0.5f, 0.5f, 1};
            lineRenderer->lineThickness = 90;
        }
        RebuildLine();
        return;
    }
    if (s != GameState::Playing) return;

    switch (trace::StepFor(SelectedBoardItems, *g)) {
        case board::PathStep::StepBack:
            // Stepping back takes off the last ball and does not add the entered one.
            SelectedBoardItems.pop_back();
            if (auto* sound = Sound()) sound->ReleaseNumber();
            break;
        case board::PathStep::Append:
            // The first ball gives the whole line its colour, so this has to be tested before the
            // ball is added.
            if (SelectedBoardItems.empty() && lineRenderer) lineRenderer->color = g->color;
            SelectedBoardItems.push_back(g);
            if (auto* sound = Sound()) sound->PlayCollectNumber();
            g->AddMeAnimation();
            break;
        case board::PathStep::Ignore:
            break;
    }
    RebuildLine();
    // From the first ball on, the preview takes the new-game button's place and shows the value
    // for the path's first amount and its length so far.
    if (!SelectedBoardItems.empty() && collectedBoardItem) {
        collectedBoardItem->node()->SetActive(true);
        SetNewGameButtonShown(false);
        collectedBoardItem->amount = board::MergeValue(SelectedBoardItems.front()->amount,
                                                       static_cast<int>(SelectedBoardItems.size()));
        collectedBoardItem->setAmountAndUI();
    }
}

// The line follows the pointer, whose every move is an event that runs a frame.
double TraceManager::SecondsUntilUpdateDue() const { return kNeverDue; }

void TraceManager::Update() {
    if (mouseState == MouseStates::Clicked)
        trace::FollowPointer(runtime(), lineRenderer, uilinerendererlastpoint);
}

// Hides the line and the preview but leaves SelectedBoardItems alone, since
// checkCollectedBoardItems calls this before it reads the path.
void TraceManager::ShowPreviewOff() {
    if (lineRenderer) lineRenderer->points.clear();
    if (collectedBoardItem) collectedBoardItem->node()->SetActive(false);
    SetNewGameButtonShown(true);
}

namespace {
// Keeps the order of the balls, which the rules receive as the order of the path.
std::vector<board::Slot> SlotsOf(const std::vector<BoardItem*>& items) {
    std::vector<board::Slot> slots;
    slots.reserve(items.size());
    for (const BoardItem* b : items) slots.push_back({b->row, b->column});
    return slots;
}
}  // namespace

// Punches the score label and refreshes the best score. `writeScore` is false when something else
// writes the score text.
void TraceManager::ShowScore(GameDataController& data, float punch, float duration, bool writeScore) {
    if (scoreInGame) {
        if (writeScore) {
            scoreInGame->text = board::FormatN0(data.Score());
            // The score line alone is shown: the best score stands on its own line beside it.
            if (shell) shell->ShowBestScoreLine(true);
        }
        Node* label = scoreInGame->node();
        // A punch begun during an earlier one starts from a changed scale, so the end sets the
        // label back to exactly one.
        DOPunchScale(label, Vec3(punch, punch, 0), duration).OnComplete([label] {
            label->localScale = Vec3::one();
        });
    }
    if (bestScore) bestScore->text = board::FormatN0(data.HighScore());
}

// Empties the given slots on the board and sends their balls towards `target`. `fly` takes over
// each ball's node, including its removal once it has landed.
void TraceManager::AbsorbInto(BoardManager& board, std::span<const board::Slot> emptied, BoardItem* target,
                              const std::function<void(BoardItem*, Vec3)>& fly) {
    const Vec3 t = target->node()->localPosition();
    for (const board::Slot& s : emptied) {
        BoardItem* b = board.ItemAt(s.row, s.column);
        if (!b) continue;
        // The slot is given up at once while the ball is still in the air, so the fall that
        // follows can use it.
        board.Vacate(s.row, s.column);
        b->GainCoin();
        fly(b, t);
    }
}

// Resolves a released path. In swap mode it goes to SwapRelease; otherwise a path of two or more
// balls is put to the rules, and a refused or shorter one is simply cleared.
Routine TraceManager::checkCollectedBoardItems() {
    if (State() == GameState::PausedForSwapTwo) {
        co_await SwapRelease();
        co_return;
    }
    ShowPreviewOff();
    auto* board = boardManager.get();
    auto* data = gameData.get();
    if (SelectedBoardItems.size() >= 2 && board && data) {
        // The merge, its coins, its points and the board after the fall are one commit.
        auto move = data->OpenMove();
        if (shell) shell->CancelHint();
        // The slots are copied out because SelectedBoardItems shrinks while the merge plays.
        const std::vector<board::Slot> path = SlotsOf(SelectedBoardItems);
        const rules::PathResult result = rules::TracePath(data->MoveStart(), path);
        const rules::MergeResult& merged = result.merge;
        if (merged.merged) {
            const int d = merged.count;
            // The move has already added its points, so the bar is given the result to show;
            // UpdateMergeCount would add them a second time.
            if (auto* levels = levelManager.get()) levels->ShowMergePoints(result.level);
            BoardItem* last = SelectedBoardItems.back();
            // The last ball survives and takes the merged value. Off the list, it leaves there
            // just the balls that fly into it.
            SelectedBoardItems.pop_back();
            data->Merged(merged);
            last->amount = merged.value;
            last->setAmountAndUI();
            last->GainCoin();
            last->AnimateAfterMerge();
            // The surviving ball is not counted: a count of 4 is celebrated as 3.
            Celebrate(d - 1);
            AbsorbInto(*board, merged.emptied.view(), last, [this](BoardItem* b, Vec3 t) {
                Node* n = b->node();
                Ref<BoardItem> alive(b);
                trace::FlyInto(n, t, [this, alive, n] {
                    // A landed ball leaves the list before its node is destroyed, so no pointer to
                    // it stays behind. The Ref covers a ball that has gone before it arrives.
                    if (BoardItem* item = alive.get()) std::erase(SelectedBoardItems, item);
                    n->runtime().Destroy(n);
                });
            });
            if (auto* sound = Sound()) sound->PlaySoundFx("success");
            ShowScore(*data, 0.75f, 0.5f, false);  // the HUD writes the score as it changes
            // The move stays open until the board has settled, as `move` lives to the end of this
            // block.
            co_await WaitForRoutine(board->StartCoroutine(board->ResetBoardAfterSwipe()));
        }
    }
    SelectedBoardItems.clear();
    co_await NextFrame();
}

// Swaps two picked balls and charges for it. After a refusal the game state is left unchanged, so
// the player can pick again.
Routine TraceManager::SwapRelease() {
    ShowPreviewOff();
    auto* board = boardManager.get();
    const BoardShell* ui = shell.get();
    // The pick is moved to a local list and the shared one cleared, so that a new press starts
    // with an empty path.
    std::vector<BoardItem*> picked = SelectedBoardItems;
    SelectedBoardItems.clear();
    rules::SwapResult swap;
    // Preset so that a missing board is treated as a wrong pick and not as a swap.
    swap.refusal = rules::SwapRefusal::NotTwo;
    if (board) swap = rules::SwapBalls(board->puzzle(), SlotsOf(picked), 0);
    if (swap.swapped()) {
        auto running = board->HoldInputForBooster();
        auto move = gameData ? std::optional(gameData->OpenMove()) : std::nullopt;
        BoardItem* a = picked[0];
        BoardItem* b = picked[1];
        // Each ball goes to the other's slot. Both are placed before either moves, because Move is
        // given no target.
        board->Place(a, swap.b.row, swap.b.column);
        board->Place(b, swap.a.row, swap.a.column);
        if (auto* sound = Sound()) sound->PlaySoundFx("swap");
        a->Move();
        b->Move();
        // Leaves the balls half a second to change places before the board is saved and play
        // resumes.
        co_await WaitSeconds(0.5f);
        if (ui) ui->HideBoosterStrip();
        board->SavePuzzleState();
        SetState(GameState::Playing);
        // A swap earned by a rewarded video costs no credit. This must be asked before
        // EndRewardedBooster ends that use.
        if (!(ui && ui->BoosterFromRewardedVideo()))
            if (auto* data = gameData.get()) data->UpdateCreditAfterUsingBooster(BoosterButtons::Swap);
        if (ui) ui->EndRewardedBooster();
        board->SendBoosterEvents("swap");
    } else if (swap.refusal == rules::SwapRefusal::SameValue) {
        if (ui) ui->Warn(Localized("booster_swap_warn_same"));
    } else if (!picked.empty()) {
        if (ui) ui->Warn(Localized("booster_swap_warn_two"));
    }
}

// Shows a praise text chosen from the count and a random number. The panel waits 0.2 s and grows
// for 0.3 s, then waits 0.2 s more and fades and rises for 0.3 s, about 1 s in all.
void TraceManager::Celebrate(int count) {
    if (!CelebrationPanel) return;
    Node* panel = CelebrationPanel;
    const std::string key = board::CelebrationKey(count, runtime().random.Range(0, 2));
    if (auto* text = panel->GetComponentInChildren<Text>(true)) text->text = Localized(key);
    lastCelebrationKey = key;
    panel->SetActive(true);
    DOScale(panel, Vec3(1, 1, 1), 0.3f).SetEase(Ease::OutQuint).SetDelay(0.2f).OnComplete([panel] {
        auto* group = panel->GetComponent<CanvasGroup>();
        if (group) {
            group->alpha = 1;
            DOFade(group, 0.f, 0.3f).SetEase(Ease::InQuad).SetDelay(0.2f).OnComplete([panel, group] {
                // Back to half size and full alpha, so that the next celebration can grow from
                // there.
                panel->localScale = Vec3(0.5f, 0.5f, 1);
                group->alpha = 1;
                panel->SetActive(false);
                panel->anchoredPosition = {0, 70};
            });
        }
        DOAnchorPos(panel, {0, 200}, 0.3f).SetEase(Ease::InQuad).SetDelay(0.2f);
    });
}

}  // namespace vimo

namespace vimo {

// Uses the merge booster on one ball: the balls in the emptied slots fly into it, it shrinks away
// and comes back with the new value. It does nothing while another booster move is running.
Routine TraceManager::MergeButtonClick(BoardItem* g) {
    auto* board = boardManager.get();
    auto* data = gameData.get();
    const BoardShell* ui = shell.get();
    if (!board || !data || !g || board->BoosterMoveRunning()) co_return;
    // One use, one merge, one charge: the board takes no input until this has ended.
    auto running = board->HoldInputForBooster();
    const rules::BoosterMerge result = rules::MergeBooster(data->MoveStart(), {g->row, g->column}, 0);
    const rules::MergeResult& merged = result.merge;
    if (merged.merged) {
        auto move = data->OpenMove();
        data->Merged(merged);
        // The value changes now, but the label follows when the ball has shrunk to nothing, so the
        // player does not see the number switch.
        g->amount = merged.value;
        AbsorbInto(*board, merged.emptied.view(), g, [](BoardItem* b, Vec3 t) {
            Node* n = b->node();
            DOScale(n, 0.f, 0.5f).SetEase(Ease::InQuart);
            DOLocalMove(n, t, 0.5f).SetEase(Ease::InBack).OnComplete([n] { n->runtime().Destroy(n); });
        });
        Node* self = g->node();
        Ref<BoardItem> alive(g);
        // Copied so that the callback does not depend on this routine's locals.
        const int32_t value = merged.value;
        // The delay and the shrink end at 0.35 + 0.25 = 0.6 s, just after the flying balls land at
        // 0.5 s.
        DOScale(self, 0.f, 0.25f)
            .SetEase(Ease::Linear)
            .SetDelay(0.35f)
            .OnComplete([alive, self, value, data = gameData] {
                BoardItem* item = alive.get();
                if (!item) return;
                item->setAmountAndUI();
                item->GainCoin();
                // A value up to 8 does not count as a new highest ball.
                if (data && value > 8 && value > data->HighsBoardItemScore) data->HighsBoardItemScore = value;
                DOScale(self, 1.f, 0.35f).SetEase(Ease::OutBack).OnComplete([self] {
                    self->localScale = Vec3::one();
                });
            });
        ShowScore(*data, 1.2f, 0.35f, true);
        // The fall starts at 0.4 s, slightly before the last balls land; their slots are already
        // empty.
        co_await WaitSeconds(0.4f);
        co_await WaitForRoutine(board->StartCoroutine(board->ResetBoardAfterSwipe()));
        SetState(GameState::Playing);
        // The charge sits inside the merged branch, so a booster that merges nothing costs
        // nothing.
        data->UpdateCreditAfterUsingBooster(BoosterButtons::Merge);
    }
    // Input is given back here and not at the end of the routine, which still waits a frame.
    running.release();
    // Repeated outside the branch so that booster mode also ends when nothing merged.
    SetState(GameState::Playing);
    if (ui) ui->HideBoosterStrip();
    co_await NextFrame();
    board->SendBoosterEvents("merge");
}

}  // namespace vimo
