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
#include "game/board/BoardRules.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/board/TraceLine.h"
#include "game/economy/AdsController.h"
#include "game/ui/GameUIManager.h"
#include "game/ui/LocalizationController.h"
#include "game/ui/SharedComponents.h"
#include "game/ui/SoundManager.h"
#include "game/ui/TimerUtility.h"

namespace vimo {

namespace {
using shared::Sound;
GameState State() {
    auto* data = GameDataController::instance.get();
    return data ? data->gamestate : GameState::Paused;
}
void SetState(GameState s) {
    if (auto* data = GameDataController::instance.get()) data->gamestate = s;
}
std::string Localized(const std::string& key) {
    auto* loc = LocalizationController::instance.get();
    return loc ? loc->GetLocalizedValue(key) : key;
}
void SetNewGameButtonShown(bool on) {
    auto* ui = GameUIManager::instance.get();
    if (ui && ui->NewGameButton) ui->NewGameButton->node()->SetActive(on);
}
}  // namespace

void TraceManager::Start() {
    mouseState = MouseStates::Released;
    SelectedBoardItems.clear();
    if (scoreInGame) scoreInGame->text = std::to_string(0);
    if (bestScore)
        if (auto* data = GameDataController::instance.get())
            bestScore->text = board::FormatN0(data->HighScore());
}

void TraceManager::StartCollecting() { mouseState = MouseStates::Clicked; }

void TraceManager::ReleaseCollecting() {
    mouseState = MouseStates::Released;
    StartCoroutine(checkCollectedBoardItems());
}

void TraceManager::DropPath() {
    if (mouseState != MouseStates::Clicked && SelectedBoardItems.empty()) return;
    mouseState = MouseStates::Released;
    SelectedBoardItems.clear();
    ShowPreviewOff();
}

void TraceManager::RebuildLine() {
    trace::RebuildLine(lineRenderer, SelectedBoardItems, uilinerendererlastpoint);
}

void TraceManager::TryAddMe(BoardItem* g) {
    if (!g || mouseState == MouseStates::Released) return;
    const GameState s = State();
    if (s == GameState::PausedForSwapTwo) {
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
            SelectedBoardItems.pop_back();
            if (auto* sound = Sound()) sound->ReleaseNumber();
            break;
        case board::PathStep::Append:
            if (SelectedBoardItems.empty() && lineRenderer) lineRenderer->color = g->color;
            SelectedBoardItems.push_back(g);
            if (auto* sound = Sound()) sound->PlayCollectNumber();
            g->AddMeAnimation();
            break;
        case board::PathStep::Ignore:
            break;
    }
    RebuildLine();
    if (!SelectedBoardItems.empty() && collectedBoardItem) {
        collectedBoardItem->node()->SetActive(true);
        SetNewGameButtonShown(false);
        collectedBoardItem->amount = board::MergeValue(SelectedBoardItems.front()->amount,
                                                       static_cast<int>(SelectedBoardItems.size()));
        collectedBoardItem->setAmountAndUI();
    }
}

void TraceManager::Update() {
    if (mouseState == MouseStates::Clicked)
        trace::FollowPointer(runtime(), lineRenderer, uilinerendererlastpoint);
}

void TraceManager::ShowPreviewOff() {
    if (lineRenderer) lineRenderer->points.clear();
    if (collectedBoardItem) collectedBoardItem->node()->SetActive(false);
    SetNewGameButtonShown(true);
}

Routine TraceManager::checkCollectedBoardItems() {
    if (State() == GameState::PausedForSwapTwo) {
        co_await SwapRelease();
        co_return;
    }
    ShowPreviewOff();
    if (SelectedBoardItems.size() >= 2) {
        auto* board = BoardManager::instance.get();
        auto* data = GameDataController::instance.get();
        if (auto* timer = TimerUtility::instance.get()) timer->CancelHint();
        const int d = static_cast<int>(SelectedBoardItems.size());
        if (auto* levels = LevelManager::instance.get()) levels->UpdateMergeCount(d);

        BoardItem* last = SelectedBoardItems.back();
        const Vec3 t = last->node()->localPosition();
        SelectedBoardItems.pop_back();
        const int32_t merged = board::MergeValue(last->amount, d);
        last->amount = merged;
        last->setAmountAndUI();
        last->GainCoin();
        last->AnimateAfterMerge();
        Celebrate(d - 1);

        for (BoardItem* b : std::vector<BoardItem*>(SelectedBoardItems)) {
            if (board && board->ItemAt(b->row, b->column) == b)
                board->BoardItems[static_cast<size_t>(b->row)][static_cast<size_t>(b->column)] = nullptr;
            b->GainCoin();
            Node* n = b->node();
            Ref<BoardItem> alive(b);
            trace::FlyInto(n, t, [this, alive, n] {
                if (BoardItem* item = alive.get()) std::erase(SelectedBoardItems, item);
                n->runtime().Destroy(n);
            });
        }
        if (auto* sound = Sound()) sound->PlaySoundFx("success");

        if (data) {
            data->Score(data->Score() + merged);
            if (auto* ui = GameUIManager::instance.get()) ui->UpdateScoreText();
            if (scoreInGame) {
                Node* label = scoreInGame->node();
                DOPunchScale(label, Vec3(0.75f, 0.75f, 0), 0.5f).OnComplete([label] {
                    label->localScale = Vec3::one();
                });
            }
            if (bestScore) bestScore->text = board::FormatN0(data->HighScore());
        }
        if (board) co_await WaitForRoutine(board->StartCoroutine(board->ResetBoardAfterSwipe()));
    }
    SelectedBoardItems.clear();
    co_await NextFrame();
}

Routine TraceManager::SwapRelease() {
    ShowPreviewOff();
    auto* board = BoardManager::instance.get();
    auto* ui = GameUIManager::instance.get();
    std::vector<BoardItem*> picked = SelectedBoardItems;
    SelectedBoardItems.clear();
    if (picked.size() == 2 && picked[0]->amount != picked[1]->amount && board) {
        BoardItem* a = picked[0];
        BoardItem* b = picked[1];
        std::swap(a->row, b->row);
        std::swap(a->column, b->column);
        board->BoardItems[static_cast<size_t>(a->row)][static_cast<size_t>(a->column)] = a;
        board->BoardItems[static_cast<size_t>(b->row)][static_cast<size_t>(b->column)] = b;
        if (auto* sound = Sound()) sound->PlaySoundFx("swap");
        a->Move();
        b->Move();
        co_await WaitSeconds(0.5f);
        if (ui) ui->DisableSwipeForTwoPanel();
        board->SavePuzzleState();
        SetState(GameState::Playing);
        auto* ads = AdsController::instance.get();
        if (!(ads && ads->isfromRewardedVideo))
            if (auto* data = GameDataController::instance.get())
                data->UpdateCreditAfterUsingBooster(BoosterButtons::Swap);
        if (ads) ads->isfromRewardedVideo = false;
        BoardManager::SendBoosterEvents("swap");
    } else if (picked.size() == 2) {
        if (ui) ui->Warn(Localized("booster_swap_warn_same"));
    } else if (!picked.empty()) {
        if (ui) ui->Warn(Localized("booster_swap_warn_two"));
    }
}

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

Routine TraceManager::MergeButtonClick(BoardItem* g) {
    auto* board = BoardManager::instance.get();
    auto* data = GameDataController::instance.get();
    auto* ui = GameUIManager::instance.get();
    SelectedBoardItems.clear();
    if (board && g) {
        for (int r = 0; r < board->row; ++r)
            for (int c = 0; c < board->column; ++c)
                if (BoardItem* b = board->ItemAt(r, c); b && b != g && b->amount == g->amount)
                    SelectedBoardItems.push_back(b);
        SelectedBoardItems.push_back(g);
    }
    const int d = static_cast<int>(SelectedBoardItems.size());
    if (d > 1) {
        const Vec3 t = g->node()->localPosition();
        const int32_t merged = board::MergeValue(g->amount, d);
        g->amount = merged;
        for (BoardItem* b : SelectedBoardItems) {
            if (b == g) continue;
            b->GainCoin();
            board->BoardItems[static_cast<size_t>(b->row)][static_cast<size_t>(b->column)] = nullptr;
            Node* n = b->node();
            DOScale(n, 0.f, 0.5f).SetEase(Ease::InQuart);
            DOLocalMove(n, t, 0.5f).SetEase(Ease::InBack).OnComplete([n] { n->runtime().Destroy(n); });
        }
        Node* self = g->node();
        Ref<BoardItem> alive(g);
        DOScale(self, 0.f, 0.25f).SetEase(Ease::Linear).SetDelay(0.35f).OnComplete([alive, self, merged] {
            BoardItem* item = alive.get();
            if (!item) return;
            item->setAmountAndUI();
            item->GainCoin();
            auto* data = GameDataController::instance.get();
            if (data && merged > 8 && merged > data->HighsBoardItemScore) data->HighsBoardItemScore = merged;
            DOScale(self, 1.f, 0.35f).SetEase(Ease::OutBack).OnComplete([self] {
                self->localScale = Vec3::one();
            });
        });
        if (data) {
            data->Score(data->Score() + merged);
            if (scoreInGame) {
                scoreInGame->text = board::FormatN0(data->Score());
                if (auto* ui = GameUIManager::instance.get()) ui->ShowBestScoreLine(true);
                Node* label = scoreInGame->node();
                DOPunchScale(label, Vec3(1.2f, 1.2f, 0), 0.35f).OnComplete([label] {
                    label->localScale = Vec3::one();
                });
            }
            if (bestScore) bestScore->text = board::FormatN0(data->HighScore());
        }
        co_await WaitSeconds(0.4f);
        co_await WaitForRoutine(board->StartCoroutine(board->ResetBoardAfterSwipe()));
        if (ui) ui->DisableSwipeForTwoPanel();
        SetState(GameState::Playing);
        if (data) data->UpdateCreditAfterUsingBooster(BoosterButtons::Merge);
    }
    SelectedBoardItems.clear();
    SetState(GameState::Playing);
    if (ui) ui->DisableSwipeForTwoPanel();
    co_await NextFrame();
    BoardManager::SendBoosterEvents("merge");
}

}  // namespace vimo
