/*
 * Turns a ball's value into its label and colours, hands pointer events on by game state, and runs
 * the tweens of a single ball. A press starts a path while the game is played or a swap is chosen;
 * in the shuffle, merge and delete states the click acts instead. MoveDown with a target also
 * rewrites the board's table through FallInto, while the other moves only animate the ball to the
 * row and column it already holds, so the board sets those first. A gained coin leaves the ball
 * and flies on its own, whatever becomes of the ball.
 */
#include "game/board/BoardItem.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/board/BallAnimations.h"
#include "game/board/BoardManager.h"
#include "game/board/BoardTheme.h"
#include "game/board/BurstAnimationController.h"
#include "game/board/GameDataController.h"
#include "game/board/LevelManager.h"
#include "game/board/TraceManager.h"
#include "game/common/SoundManager.h"
#include "game/rules/BoardRules.h"

namespace vimo {

namespace {
GameState State(const GameDataController* data) { return data ? data->gamestate() : GameState::Paused; }
}  // namespace

// A copied ball must write to its own label, coin and ring; left unmapped, these pointers would
// still lead to those of the ball it was cloned from.
void BoardItem::RemapReferences(const CloneMap& map) {
    amountofUI = map.Map(amountofUI);
    coin = map.Map(coin);
    innerCircle = map.Map(innerCircle);
}

void BoardItem::setAmountAndUI() {
    const std::string label = board::BallLabel(amount);
    color = BoardTheme::BallColor(gameData.get(), board::ColorIndexOfValue(amount));
    if (auto* disc = GetComponent<Image>()) {
        disc->sprite = board::UsesKImage(label) ? KImage : DefaultImage;
        disc->color = color;
    }
    // The coin is only shown here, not hidden, so whoever builds a ball without one switches it
    // off before this call.
    if (hasCoin && coin) coin->SetActive(true);
    if (amountofUI) amountofUI->text = label;
    if (innerCircle) innerCircle->color = {color.r, color.g, color.b, 0.75f};
}

// ---- pointer --------------------------------------------------------------------------------------

void BoardItem::OnPointerDown(PointerEventData&) {
    auto* trace = traceManager.get();
    auto* board = boardManager.get();
    GameState s = State(gameData.get());
    if (!trace || (board && board->BoosterMoveRunning())) return;
    // A swap is picked with the same tracing as a normal path, so both states let the press
    // through.
    if (s != GameState::Playing && s != GameState::PausedForSwapTwo) return;
    trace->StartCollecting();
    trace->TryAddMe(this);
}

void BoardItem::OnPointerEnter(PointerEventData&) {
    if (auto* trace = traceManager.get()) trace->TryAddMe(this);
}

void BoardItem::OnPointerUp(PointerEventData&) {
    if (auto* trace = traceManager.get()) trace->ReleaseCollecting();
}

void BoardItem::OnPointerExit(PointerEventData&) {}

void BoardItem::OnPointerClick(PointerEventData&) {
    auto* board = boardManager.get();
    auto* sound = soundManager.get();
    if (!board || board->BoosterMoveRunning()) return;
    switch (State(gameData.get())) {
        case GameState::PausedForShuffle:
            if (sound) sound->PlaySoundFx("moveword");
            board->ShuffleBoard();
            break;
        case GameState::PausedForMerge:
            if (sound) sound->PlaySoundFx("success");
            // The routine runs on the trace manager, so it does not depend on the life of the
            // tapped ball.
            if (auto* trace = traceManager.get()) trace->StartCoroutine(trace->MergeButtonClick(this));
            break;
        case GameState::PausedForDelete:
            board->DeleteBoardItem(this);
            break;
        default:
            break;
    }
}

// ---- animations -----------------------------------------------------------------------------------

void BoardItem::AddMeAnimation() { ball::PulseRing(innerCircle); }

void BoardItem::AnimateAfterMerge() {
    ball::BounceAfterMerge(node(), [this] {
        auto* data = gameData.get();
        // With a record of 8, a merge to 16 raises the record and bursts; a second 16 does
        // neither, since it must exceed the record.
        if (data && amount >= 16 && amount > data->HighsBoardItemScore) {
            data->HighsBoardItemScore = amount;
            StartCoroutine(NewHighestEffect());
        }
    });
}

Routine BoardItem::NewHighestEffect() {
    co_await NextFrame();
    if (auto* sound = soundManager.get()) sound->PlaySoundFx2("correctWord");
    auto* levels = levelManager.get();
    Node* grand = node()->parent() ? node()->parent()->parent() : nullptr;
    if (!levels || !levels->BurstPrefab || !grand) co_return;
    Node* burstNode = runtime().Instantiate(levels->BurstPrefab, nullptr);
    // Parented first and positioned after, so the burst stands on the ball whatever the offset of
    // its new parent. The grandparent keeps it out of the ball panel, whose children ClearBoard
    // destroys.
    burstNode->SetParent(grand, false);
    burstNode->setPosition(node()->position());
    burstNode->SetActive(true);
    if (auto* burst = burstNode->GetComponent<BurstAnimationController>()) {
        burst->type = 1;
        burst->particleColor = color;
        burst->circleCount = 20;
        burst->fdistancefrom = 60;
        burst->fdistanceto = 300;
        burst->BrustForHighestButton();
    }
}

void BoardItem::Popup() { ball::Popup(node()); }

// toX is the target row and toY the target column.
void BoardItem::MoveDown(int toX, int toY) {
    if (auto* board = boardManager.get())
        ball::FallInto(*board, *this, toX, toY, ball::MoveDuration(gameData.get()));
}

void BoardItem::MoveDown() {
    auto* board = boardManager.get();
    if (!board) return;
    const int top = board->row - 1;
    const bool highest = row == top;
    // New balls start above the top slot of their column: 150 units for the lower rows, 550 for
    // the top row, which also gets half as much time again.
    Vec2 start = board->SlotPosition(top, column) + Vec2(0, highest ? 550.f : 150.f);
    node()->setLocalPosition(Vec3(start));
    DOLocalMove(node(), Vec3(board->SlotPosition(row, column)),
                highest ? 1.5f * ball::MoveDuration(gameData.get()) : ball::MoveDuration(gameData.get()))
        .SetEase(Ease::OutBounce);
}

void BoardItem::Move() {
    auto* board = boardManager.get();
    if (!board) return;
    DOLocalMove(node(), Vec3(board->SlotPosition(row, column)), ball::MoveDuration(gameData.get()))
        .SetEase(Ease::Linear);
}

void BoardItem::MoveForShuffle() {
    auto* board = boardManager.get();
    if (!board) return;
    DOLocalMove(node(), Vec3(board->SlotPosition(row, column)), 2 * ball::MoveDuration(gameData.get()))
        .SetEase(Ease::InOutBack);
}

void BoardItem::GainCoin() {
    if (!hasCoin) return;
    // Cleared first, so a second call cannot report the same coin twice.
    hasCoin = false;
    // The coin is in the stored credit already (the move collected it); the player sees it
    // arrive when its flight lands, or at once when there is nothing to fly.
    auto landNow = [this] {
        if (auto* data = gameData.get()) data->CoinLanded();
    };
    auto* board = boardManager.get();
    if (!board || !board->ShopButtonposition) return landNow();
    Node* target = board->ShopButtonposition;
    Canvas* canvas = Canvas::RootOf(target);
    const float canvasScale = canvas ? canvas->scaleFactor() : 1.f;
    // The rect width is in canvas units and positions are in screen pixels: 120 units at scale 2
    // put the end point 120 pixels left of the button's position.
    Vec3 s = target->position() - Vec3(target->rectSize().x / 2 * canvasScale, 0, 0);
    if (!coin || !coin->alive()) return landNow();
    // The flight bends through points of the canvas, in screen pixels: on a landscape window the
    // canvas is a letterboxed portrait in the middle of the screen, not the screen itself.
    const Rect area =
        canvas ? canvas->viewport()
               : Rect{0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    // Back to canvas units, so the bend keeps its proportion at any scale: 1080 pixels at scale 2
    // are 540 units, and the draw's bounds are 67 and 108 before scaling up again.
    const int units = static_cast<int>(area.width / canvasScale);
    const int r =
        static_cast<int>(static_cast<float>(runtime().random.Range(units / 8, units / 5)) * canvasScale);
    Node* flying = coin;
    // The ball lets go of the coin before the flight, and the new parent keeps the coin clear of
    // the ball's destruction.
    coin = nullptr;
    flying->SetParent(canvas ? canvas->node() : nullptr, true);
    flying->SetActive(true);
    Vec3 lifted = flying->position() + Vec3(-25, 50, 0);
    DOScale(flying, 1.8f, 0.25f).SetEase(Ease::OutQuint);
    // The flight outlives the ball: it holds its own references.
    DOMove(flying, lifted, 0.25f)
        .SetEase(Ease::OutQuint)
        .OnComplete([flying, s, r, area, data = gameData, board = boardManager, sound = soundManager] {
            if (sound) sound->PlaySoundFx2("getcoin", 0.35f);
            Vec3 c1(area.x + area.width / 2, area.y + area.height * 4 / 5, 0);
            Vec3 c2 = s - Vec3(static_cast<float>(r / 2), static_cast<float>(r / 2), 0);
            DOBezierMove(flying, c1, c2, s, 0.35f)
                .SetDelay(0.1f)
                .SetEase(Ease::OutQuad)
                .OnComplete([flying, data] {
                    flying->runtime().Destroy(flying);
                    // The coin button's label follows CreditChanged.
                    if (data) data->CoinLanded();
                });
        });
}

// Stops the ball's tweens, since a merge bounce that ended later would call back into a destroyed
// ball.
void BoardItem::OnDestroy() { DOKill(node()); }

}  // namespace vimo
