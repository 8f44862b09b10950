#pragma once
// The rules of the board as plain values and functions: no engine types, no randomness of their
// own (a caller passes what it drew), so every rule can be tested, fuzzed and measured alone.
//
// Slots: [r, c] of an N x N grid (N = 4 or 5), row 0 at the bottom, column 0 at the left.
// Row-major order is the bottom row first, left to right; every stored board and every search
// walks the grid in that order.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vimo::board {

constexpr int kMaxSide = 5;
constexpr int kMaxSlots = kMaxSide * kMaxSide;
// The largest ball value a 32-bit value can hold.
constexpr int32_t kLargestValue = 1 << 30;

struct Slot {
    int row = -1, column = -1;
    constexpr bool operator==(const Slot&) const = default;
    constexpr bool valid() const { return row >= 0 && column >= 0; }
};

constexpr int SlotIndex(int row, int column, int side) { return row * side + column; }
constexpr Slot SlotOf(int index, int side) { return {index / side, index % side}; }

// The values of a board, 0 for an empty slot. Fixed storage: a search never allocates.
struct Grid {
    int side = kMaxSide;
    std::array<int32_t, kMaxSlots> values{};

    int32_t at(int row, int column) const {
        return values[static_cast<size_t>(SlotIndex(row, column, side))];
    }
    int32_t& at(int row, int column) { return values[static_cast<size_t>(SlotIndex(row, column, side))]; }
    int slotCount() const { return side * side; }
};

// ---- slot geometry ------------------------------------------------------------------------------
// Cell and spacing of the slot markers' grid layout for a grid `width` units wide: N cells and N-1
// gaps of a third of a cell fill (4N - 1) / 4N of the width.
struct SlotGridGeometry {
    float cellSize = 0;
    float spacing = 0;
};
SlotGridGeometry SlotGrid(float width, int side);
// Centre of slot [r, c] relative to the centre of a grid laid out with that geometry, the cells
// packed in the middle (x to the right, y up, row 0 at the bottom).
struct Point {
    float x = 0, y = 0;
    constexpr bool operator==(const Point&) const = default;
};
Point SlotCenter(Slot slot, int side, SlotGridGeometry geometry);

// ---- spawning ------------------------------------------------------------------------------------
// Value of a new ball from a uniform draw k in 0..5: 2 for 0..2, 4 for 3..4, 8 for 5.
constexpr int32_t SpawnValue(int k) { return k <= 2 ? 2 : (k <= 4 ? 4 : 8); }
constexpr int kSpawnDraws = 6;

// ---- path and merge ------------------------------------------------------------------------------
constexpr bool AreOrthogonalNeighbours(Slot a, Slot b) {
    int dr = a.row - b.row, dc = a.column - b.column;
    return (dr < 0 ? -dr : dr) + (dc < 0 ? -dc : dc) == 1;
}
// What entering a ball does to a traced path (all of the same value so far).
enum class PathStep { Append, StepBack, Ignore };
// `path` is the traced slots in order; `entered` the slot of the entered ball with its value.
PathStep DecidePathStep(std::span<const Slot> path, int32_t lastValue, Slot entered, int32_t enteredValue);

constexpr bool IsPowerOfTwo(int64_t v) { return v > 0 && (v & (v - 1)) == 0; }
// A ball value: a power of two from 2 up to kLargestValue.
constexpr bool IsBallValue(int64_t v) { return v >= 2 && v <= kLargestValue && IsPowerOfTwo(v); }
// Largest power of two P <= count (count >= 1).
int LargestPowerOfTwoAtMost(int count);
// Value of merging `count` balls of `value`: value times the largest power of two not above the
// count, held at kLargestValue where the product would leave 32 bits.
int32_t MergeValue(int32_t value, int count);

// ---- fall and refill -----------------------------------------------------------------------------
struct FallMove {
    Slot from, to;
};
struct FallPlan {
    std::array<FallMove, kMaxSlots> moves{};
    int moveCount = 0;
    std::array<Slot, kMaxSlots> refills{};
    int refillCount = 0;
    std::span<const FallMove> Moves() const { return {moves.data(), static_cast<size_t>(moveCount)}; }
    std::span<const Slot> Refills() const { return {refills.data(), static_cast<size_t>(refillCount)}; }
};
// Gravity then refill for a grid with empty slots (0): rows from 1 upwards, columns left to right,
// each ball drops to the lowest empty slot below it; then every empty slot in row-major order gets
// a new ball. `grid` is updated to the fallen layout (refilled slots stay 0).
FallPlan PlanFall(Grid& grid);

// ---- labels and colours --------------------------------------------------------------------------
// log2 of a power of two (exact).
int Log2(int64_t powerOfTwo);
// "512", "1K", "512K", "1M", "1B", ... "#E0" notation from 2^90 on.
std::string BallLabel(int64_t amount);
// The disc with a thousand-class suffix is used for labels containing K, B, q or s.
bool UsesKImage(std::string_view label);
// Index 0..9 into the theme's ten ball colours for exponent e (or level L): (e mod 10) - 1, with 9
// where e mod 10 is 0.
int ColorIndex(int64_t exponentOrLevel);
inline int ColorIndexOfValue(int64_t amount) { return ColorIndex(Log2(amount)); }

// Key of the celebration text after a merge that absorbed `count` balls; `coin` is a fair draw
// (0 or 1) that picks between the two keys of a band.
std::string CelebrationKey(int count, int coin);

// ---- saved board ---------------------------------------------------------------------------------
// Each value in decimal followed by one comma, in row-major order.
std::string BoardValuesText(std::span<const int32_t> values);
// "1," for a coin ball and "0," otherwise.
std::string BoardFlagsText(std::span<const uint8_t> coins);
// Splits at commas, drops empty pieces and parses each as a decimal 32-bit integer. A piece that is
// no number fails with a description of the piece.
struct ParsedList {
    std::vector<int32_t> values;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};
ParsedList ParseSavedList(std::string_view text);
// A saved board as it is read back: both lists parsed and checked against the board side.
struct SavedBoard {
    std::vector<int32_t> values;
    std::vector<int32_t> coins;
    std::string error;  // empty when the board can be restored
    bool ok() const { return error.empty(); }
};
// Fails (with a line saying why) when a list does not parse, a list has not N*N entries, a value
// is no ball value, or a flag is neither 0 nor 1.
SavedBoard ParseSavedBoard(std::string_view valuesText, std::string_view flagsText, int side);

// ---- game over and hints -------------------------------------------------------------------------
enum class MoveCheck { Unjudged, MoveExists, NoMove };
// Unjudged as soon as an empty slot is met (a board in the middle of a change); otherwise whether
// two equal balls are horizontal or vertical neighbours.
MoveCheck CheckMoves(const Grid& grid);

enum class HintSearch { EmptySlot, None, Found };
struct Hint {
    HintSearch result = HintSearch::None;
    Slot first, second;
};
// The leftmost horizontal pair of the highest row that has one.
Hint FindHorizontalHint(const Grid& grid);
// The lowest vertical pair of the rightmost column that has one.
Hint FindVerticalHint(const Grid& grid);

// ---- levels --------------------------------------------------------------------------------------
// Points of a traced merge of `count` balls on a board of `side`.
inline float MergePoints(int count, int side) {
    return static_cast<float>(count) / static_cast<float>(side) + 1.f;
}
// Level of a game stored before levels existed, from its score and its highest ball.
int EstimateLevel(int32_t score, int32_t highestBall);

// ---- names and numbers ---------------------------------------------------------------------------
// At least three digits, zero-padded ("D3"): 7 -> "007", 1000 -> "1000", -7 -> "-007".
std::string FormatD3(int64_t value);
// prefix + N + "x" + N + infix + D3(level): ("c_reach_", 5, "_level_", 7) -> "c_reach_5x5_level_007".
std::string SizedLevelName(std::string_view prefix, int side, std::string_view infix, int level);
// Thousands grouped with ',' ("N0"): 1234567 -> "1,234,567".
std::string FormatN0(int64_t value);

}  // namespace vimo::board
