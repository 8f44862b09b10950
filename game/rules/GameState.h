#pragma once
// The game's mode and the four boosters, shared by the board, the shell and the economy.

namespace vimo {

enum class GameState {
    Playing = 0,
    Paused = 1,
    Gameover = 2,  // reserved; never entered
    PausedForSwapTwo = 3,
    PausedForDelete = 4,
    PausedForMerge = 5,
    PausedForShuffle = 6,
    Tutorial = 7,  // reserved; the first-game tutorial runs on its own board
};

enum class BoosterButtons { Shuffle = 0, Swap = 1, Delete = 2, Merge = 3 };

enum class BoardSize { _4X4 = 0, _5X5 = 1 };

}  // namespace vimo
