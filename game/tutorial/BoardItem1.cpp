/*
 * Draws a ball's value, passes its pointer events to the tracing and starts its tweens. The board
 * fills in row, column and amount on a fresh clone and then has it repaint; a merge changes amount
 * and repaints again, so the picture follows the field once setAmountAndUI has run. The trace
 * decides whether a touched ball joins the path, and the board supplies the slot a ball moves to.
 */
#include "game/tutorial/BoardItem1.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/board/BallAnimations.h"
#include "game/board/GameDataController.h"
#include "game/tutorial/BoardManagerForTutorial.h"
#include "game/tutorial/TraceManagerForTutorial.h"

namespace vimo {

namespace {
// The tutorial scene may open before the game data exists (the very first launch).
Color Colour32K(const GameDataController* data) {
    return data ? data->boardItemColor32K : Color::FromRGBA8(60, 58, 50);
}
}  // namespace

void BoardItem1::RemapReferences(const CloneMap& map) {
    amountofUI = map.Map(amountofUI);
    innerCircle = map.Map(innerCircle);
}

// Turns amount into a colour and a label. For amount 8 the switch picks color8 and leaves the
// label empty, so the number itself becomes the text "8". The default branch also overwrites
// amount, so later reads of the field see 32768.
void BoardItem1::setAmountAndUI() {
    std::string label;
    switch (amount) {
        case 2:
            color = color2;
            break;
        case 4:
            color = color4;
            break;
        case 8:
            color = color8;
            break;
        case 16:
            color = color16;
            break;
        case 32:
            color = color32;
            break;
        default:
            // No lesson makes another value; anything else shows as the largest ball.
            amount = 32768;
            label = "32K";
            color = Colour32K(gameData.get());
            break;
    }
    if (label.empty()) label = std::to_string(amount);
    if (auto* disc = GetComponent<Image>()) disc->color = color;
    if (innerCircle) innerCircle->color = {color.r, color.g, color.b, 0.75f};
    if (amountofUI) amountofUI->text = label;
}

// ---- pointer --------------------------------------------------------------------------------------

void BoardItem1::OnPointerDown(PointerEventData&) {
    auto* trace = traceManager.get();
    if (!trace) return;
    // Collecting has to start first, because TryAddMe ignores balls while the mouse state is
    // Released.
    trace->StartCollecting();
    trace->TryAddMe(this);
}

void BoardItem1::OnPointerEnter(PointerEventData&) {
    if (auto* trace = traceManager.get()) trace->TryAddMe(this);
}

void BoardItem1::OnPointerUp(PointerEventData&) {
    if (auto* trace = traceManager.get()) trace->ReleaseCollecting();
}

// ---- animations -----------------------------------------------------------------------------------

void BoardItem1::AddMeAnimation() { ball::PulseRing(innerCircle); }

void BoardItem1::AnimateAfterMerge() { ball::BounceAfterMerge(node()); }

void BoardItem1::Popup() { ball::Popup(node()); }

void BoardItem1::MoveDown(int toX, int toY) {
    auto* board = boardManager.get();
    if (board && board->InGrid(toX, toY))
        ball::FallInto(*board, *this, toX, toY, ball::MoveDuration(gameData.get()));
}

void BoardItem1::Move() {
    auto* board = boardManager.get();
    if (!board || !board->InGrid(row, column)) return;
    DOLocalMove(node(), Vec3(board->SlotPosition(row, column)), ball::MoveDuration(gameData.get()))
        .SetEase(Ease::Linear);
}

void BoardItem1::OnDestroy() {
    Debug::Log("ondestroy " + node()->name());
    // A drop or a fall may still be moving this node. Its tweens are stopped here so that none
    // keeps driving a node that is going away.
    DOKill(node());
}

}  // namespace vimo
