#pragma once
// The animations and moves of a single ball that the game's balls and the tutorial's share.
#include <cstddef>
#include <functional>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Tween.h"

namespace vimo {
class GameDataController;
class Image;
}  // namespace vimo

namespace vimo::ball {

// How long a ball takes to fall or slide into its slot (the game's setting; the tutorial may run
// before the game data exists, `data` null).
float MoveDuration(const GameDataController* data);

// The ring of a ball that joins a path swells and fades out, then stands ready at its usual alpha.
void PulseRing(Image* ring);
// The ball that a path merged into bounces once; `then` runs when it is back at its size.
void BounceAfterMerge(Node* ball, std::function<void()> then = {});
// The ball swells and shrinks back twice.
void Popup(Node* ball);

// Moves `item` to slot [toRow, toColumn] of the board's grid (freeing the slot it held, if it
// still held it) and lets it fall there with a bounce for `duration` seconds. The caller checks that
// the slot exists.
template <class Board, class Ball>
void FallInto(Board& board, Ball& item, int toRow, int toColumn, float duration) {
    if (board.ItemAt(item.row, item.column) == &item)
        board.BoardItems[static_cast<size_t>(item.row)][static_cast<size_t>(item.column)] = nullptr;
    item.row = toRow;
    item.column = toColumn;
    board.BoardItems[static_cast<size_t>(toRow)][static_cast<size_t>(toColumn)] = &item;
    DOLocalMove(item.node(), Vec3(board.SlotPosition(toRow, toColumn)), duration).SetEase(Ease::OutBounce);
}

}  // namespace vimo::ball
