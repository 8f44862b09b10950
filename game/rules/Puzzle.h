#pragma once
// The puzzle as one plain value and the moves over it. A move changes the value and returns what
// changed (emptied slots, the merged ball, coins, points, falls, spawns), so a component only has
// to animate the result and hand the new value to the store in one piece. Nothing here draws a
// random number: the caller passes what it drew, in the order it drew it.
#include <array>
#include <cstdint>
#include <limits>
#include <span>

#include "game/rules/BoardRules.h"

namespace vimo::rules {

using board::FallPlan;
using board::Grid;
using board::kMaxSlots;
using board::Slot;

// a + b held inside the 32-bit range: a score, a credit or a level never wraps round.
constexpr int32_t SaturatingAdd(int32_t a, int64_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

// A stored counter read back: `value` is usable, `clamped` says it had to be moved into range.
struct Clamped {
    int32_t value = 0;
    bool clamped = false;
};
// Credit is never below 0 when it is read back from the store.
Clamped ClampStoredCredit(int64_t stored);
// A level starts at 1.
Clamped ClampStoredLevel(int64_t stored);

struct LevelProgress {
    int32_t level = 1;
    float points = 0;      // the bar's progress
    float threshold = 60;  // points needed for the next level
};
struct LevelUp {
    float points = 0;  // what the merge added to the bar
    bool happened = false;
    int32_t from = 0, to = 0;
};
// A full bar (the points at or past the threshold) raises the level by one and empties the bar:
// points past the threshold are dropped. A bar short of full changes nothing.
LevelUp RaiseLevelIfFull(LevelProgress& progress);
// Adds the points of a traced merge of `count` balls on a board of `side`, then raises the level
// when that filled the bar.
LevelUp AddLevelPoints(LevelProgress& progress, int count, int side);

struct Puzzle {
    Grid grid;                               // ball values, 0 for an empty slot
    std::array<uint8_t, kMaxSlots> coins{};  // 1 where the ball carries a coin
    int32_t score = 0, highScore = 0, credit = 0;
    LevelProgress level;

    int side() const { return grid.side; }
    size_t index(Slot s) const { return static_cast<size_t>(board::SlotIndex(s.row, s.column, grid.side)); }
    bool inside(Slot s) const { return s.row >= 0 && s.column >= 0 && s.row < side() && s.column < side(); }
    int32_t value(Slot s) const { return grid.values[index(s)]; }
    bool coin(Slot s) const { return coins[index(s)] != 0; }
};

// A list of slots with fixed storage.
struct SlotList {
    std::array<Slot, kMaxSlots> slots{};
    int count = 0;
    void push(Slot s) { slots[static_cast<size_t>(count++)] = s; }
    std::span<const Slot> view() const { return {slots.data(), static_cast<size_t>(count)}; }
    bool contains(Slot s) const;
};

struct MergeResult {
    bool merged = false;
    Slot target;           // where the merged ball stands
    int32_t value = 0;     // its new value
    int count = 0;         // balls merged, the target included
    SlotList emptied;      // the balls that fly into the target, in the order given
    SlotList coinSlots;    // balls of the merge that carried a coin (the target too)
    int32_t points = 0;    // what the score grew by (held at the 32-bit limit)
    int32_t credited = 0;  // what the credit grew by: coins past the largest credit are not paid
    bool newHighScore = false;
};
// The merge both a traced path and the Merge booster end in: every ball flies into the last one,
// which takes the merged value; the coins on them are collected into the credit; the merged value
// is added to the score and the high score follows. The balls must share one value (at least two
// of them); otherwise nothing changes.
MergeResult Merge(Puzzle& puzzle, std::span<const Slot> balls);

struct PathResult {
    MergeResult merge;
    LevelUp level;
};
// A traced path released: a path of two or more balls that follows the path rule merges into its
// last ball and fills the level bar. Anything else changes nothing.
PathResult TracePath(Puzzle& puzzle, std::span<const Slot> path);

// Merge booster tapped on `tapped`: every other ball of its value, in row-major order, then the
// tapped one. The price is charged only when something merged; the level bar is not touched.
struct BoosterMerge {
    MergeResult merge;
    int32_t charged = 0;
};
BoosterMerge MergeBooster(Puzzle& puzzle, Slot tapped, int32_t price);

struct DeleteResult {
    bool deleted = false;
    Slot slot;
    int32_t value = 0;
    bool hadCoin = false;  // a deleted coin is lost, not collected
    int32_t charged = 0;
};
DeleteResult DeleteBall(Puzzle& puzzle, Slot slot, int32_t price);

enum class SwapRefusal { None, NotTwo, SameValue };
struct SwapResult {
    SwapRefusal refusal = SwapRefusal::None;
    Slot a, b;
    int32_t charged = 0;
    bool swapped() const { return refusal == SwapRefusal::None; }
};
// Two picked balls of different values change places (their coins go with them).
SwapResult SwapBalls(Puzzle& puzzle, std::span<const Slot> picked, int32_t price);

// One exchange of a shuffle: the balls at a and b change places.
struct ShuffleDraw {
    Slot a, b;
};
struct ShuffleResult {
    // origin[i]: the slot (row-major index) whose ball now stands at slot i.
    std::array<int8_t, kMaxSlots> origin{};
    int32_t charged = 0;
};
ShuffleResult ShuffleBalls(Puzzle& puzzle, std::span<const ShuffleDraw> draws, int32_t price);

// A new ball: its value and whether it carries a coin, decided by the caller's draws.
struct Spawn {
    int32_t value = 2;
    bool coin = false;
};
struct FallResult {
    FallPlan plan;  // the falls, then the refilled slots in row-major order
    int spawned = 0;
};
// Gravity then refill: the balls fall into the gaps and `spawns` fill the empty slots in row-major
// order. Slots past the last spawn stay empty.
FallResult FallAndRefill(Puzzle& puzzle, std::span<const Spawn> spawns);

// A new game: an empty board, score 0, level 1 and an empty bar. Credit and high score stay.
void NewGame(Puzzle& puzzle);

// An empty board of `side` (a size switched, a board about to be dealt or restored): no balls and
// no coins. Score, high score, credit and level stay as they are.
void ClearBoard(Puzzle& puzzle, int side);

// The highest ball of the board (0 for an empty one).
int32_t HighestBall(const Puzzle& puzzle);

}  // namespace vimo::rules
