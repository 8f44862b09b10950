/*
 * Holds the board's rules as plain functions that keep nothing between calls; PlanFall alone
 * changes what it is given, the grid. In a Grid a 0 marks an empty slot, and balls fall towards
 * row 0. DecidePathStep judges each slot entered while a path is traced, MergeValue gives the
 * resulting ball, and PlanFall closes the gaps and lists the slots to refill. CheckMoves and the
 * hint searches look for equal neighbours. BoardValuesText and BoardFlagsText write a board as
 * text that ParseSavedBoard reads back and checks.
 */
#include "game/rules/BoardRules.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vimo::board {

// The cell takes three quarters of a slot's share of the width and the gap the rest, so both
// together are width / side: width 400 and side 4 give 75 and 25. A side of 0 or less gives an
// empty geometry, which avoids dividing by zero.
SlotGridGeometry SlotGrid(float width, int side) {
    if (side <= 0) return {};
    float cell = width * 3.f / (4.f * static_cast<float>(side));
    return {cell, cell / 3.f};
}

// Measured from the grid's middle: with side 4 and a pitch of 100, mid is 1.5 and columns 0 to 3
// lie at -150, -50, 50 and 150.
Point SlotCenter(Slot slot, int side, SlotGridGeometry g) {
    float pitch = g.cellSize + g.spacing;
    float mid = (static_cast<float>(side) - 1.f) / 2.f;
    return {(static_cast<float>(slot.column) - mid) * pitch, (static_cast<float>(slot.row) - mid) * pitch};
}

PathStep DecidePathStep(std::span<const Slot> path, int32_t lastValue, Slot entered, int32_t enteredValue) {
    // The path is searched first, so a slot already on it is never appended again, even when its
    // value and place would fit.
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] != entered) continue;
        // Only the ball before the last takes the path one step back; the rest of it is deaf.
        return path.size() >= 2 && i == path.size() - 2 ? PathStep::StepBack : PathStep::Ignore;
    }
    // The first ball has nothing to match, and path.back() must not be called on an empty path.
    if (path.empty()) return PathStep::Append;
    if (enteredValue == lastValue && AreOrthogonalNeighbours(path.back(), entered)) return PathStep::Append;
    return PathStep::Ignore;
}

// Comparing with count / 2 keeps p from passing count or overflowing: for 7, p goes 1, 2, 4 and
// stops because 4 > 3.
int LargestPowerOfTwoAtMost(int count) {
    if (count < 1) return 0;
    int p = 1;
    while (p <= count / 2) p *= 2;
    return p;
}

// Multiplying by a power of two keeps a power of two one: five balls of 4 give 4 * 4 = 16. The
// product is made in 64 bits so that it can be held to kLargestValue before narrowing.
int32_t MergeValue(int32_t value, int count) {
    int64_t merged = static_cast<int64_t>(value) * LargestPowerOfTwoAtMost(count);
    return merged > kLargestValue ? kLargestValue : static_cast<int32_t>(merged);
}

FallPlan PlanFall(Grid& grid) {
    FallPlan plan;
    const int n = grid.side;
    // Rows are taken from the bottom up, so everything below a ball has settled and each ball
    // moves at most once. A column 0, 0, 8, 4 from row 0 up becomes 8, 4, 0, 0 with the moves 2 to
    // 0 and 3 to 1.
    for (int r = 1; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (grid.at(r, c) == 0) continue;
            int lowest = -1;
            for (int below = r - 1; below >= 0 && grid.at(below, c) == 0; --below) lowest = below;
            if (lowest < 0) continue;
            grid.at(lowest, c) = grid.at(r, c);
            grid.at(r, c) = 0;
            plan.moves[static_cast<size_t>(plan.moveCount++)] = {{r, c}, {lowest, c}};
        }
    }
    // Read after the falls, so these are the slots left empty above the settled balls, lowest row
    // first.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c)
            if (grid.at(r, c) == 0) plan.refills[static_cast<size_t>(plan.refillCount++)] = {r, c};
    return plan;
}

// Rounds down, and gives 0 for 1 and anything below: 1000 gives 9, 1024 gives 10.
int Log2(int64_t v) {
    int e = 0;
    while (v > 1) {
        v >>= 1;
        ++e;
    }
    return e;
}

std::string BallLabel(int64_t amount) {
    static constexpr char kSuffix[] = {'K', 'M', 'B', 't', 'q', 'Q', 's', 'S'};
    const int e = Log2(amount);
    if (e < 10) return std::to_string(amount);
    // Every ten powers of two take the next suffix: 131072 is 2^17, so 2^7 with the first suffix,
    // "128K". An amount between two powers shows the lower one, 3000 as "2K".
    if (e < 90) return std::to_string(int64_t{1} << (e % 10)) + kSuffix[e / 10 - 1];
    // "#E0": one significant digit in front, no sign on the exponent.
    char buf[32];
    double mantissa =
        static_cast<double>(amount) / std::pow(10.0, std::floor(std::log10(static_cast<double>(amount))));
    std::snprintf(buf, sizeof buf, "%.0fE%d", mantissa,
                  static_cast<int>(std::floor(std::log10(static_cast<double>(amount)))));
    return buf;
}

// Matches every second suffix of BallLabel; M, t, Q, S and plain numbers give false.
bool UsesKImage(std::string_view label) { return label.find_first_of("KBqs") != std::string_view::npos; }

// Ten indices repeat: e = 1 to 9 give 0 to 8, and e = 10 gives 9. The % keeps the sign, so a
// negative rest needs the added 10.
int ColorIndex(int64_t e) {
    int64_t m = e % 10;
    if (m < 0) m += 10;
    return m == 0 ? 9 : static_cast<int>(m) - 1;
}

std::string CelebrationKey(int count, int coin) {
    int pick = coin ? 1 : 0;
    // Up to 3 balls share one key whatever the coin; above that the coin picks the second of two:
    // 5 balls give 2 or 3, 7 give 4 or 5, and 8 or more give 6 or 7.
    int index = count <= 3 ? 1 : count <= 5 ? 2 + pick : count <= 7 ? 4 + pick : 6 + pick;
    return "celeb_text_" + std::to_string(index);
}

std::string BoardValuesText(std::span<const int32_t> values) {
    std::string out;
    out.reserve(values.size() * 4);
    char buf[16];
    for (int32_t v : values) {
        // The longest int32_t, -2147483648, has 11 characters, so buf has room for any value and
        // ec needs no test.
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        (void)ec;
        out.append(buf, end);
        // The last number gets a comma too; ParseSavedList skips the empty piece behind it.
        out.push_back(',');
    }
    return out;
}

std::string BoardFlagsText(std::span<const uint8_t> coins) {
    std::string out;
    out.reserve(coins.size() * 2);
    for (uint8_t c : coins) {
        out.push_back(c ? '1' : '0');
        out.push_back(',');
    }
    return out;
}

namespace {
// Keeps error messages short and on one line: 24 characters at most, with control characters shown
// as '?'.
std::string Shown(std::string_view piece) {
    std::string s;
    for (char ch : piece.substr(0, 24)) s.push_back(static_cast<unsigned char>(ch) < 0x20 ? '?' : ch);
    return piece.size() > 24 ? s + "..." : s;
}
}  // namespace

// All or nothing: the first bad piece empties the values and is named in the error. Empty pieces
// are skipped, so "1,,2," gives 1 and 2, but a piece of blanks alone is an error.
ParsedList ParseSavedList(std::string_view text) {
    ParsedList out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string_view piece =
            text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        if (!piece.empty()) {
            // Like the framework's integer parse: surrounding blanks and a leading '+' are allowed.
            size_t b = piece.find_first_not_of(" \t");
            size_t e = piece.find_last_not_of(" \t");
            std::string_view digits = b == piece.npos ? std::string_view{} : piece.substr(b, e - b + 1);
            // from_chars accepts '-' but not '+', so the plus is cut off. Before a second sign it
            // stays, so that "+-5" fails instead of reading as -5.
            if (!digits.empty() && digits.front() == '+' && digits.size() > 1 && digits[1] != '-' &&
                digits[1] != '+')
                digits.remove_prefix(1);
            int32_t v = 0;
            auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
            // from_chars stops at the first foreign character; without the ptr test "12a" would
            // pass as 12.
            if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size()) {
                out.values.clear();
                out.error = ec == std::errc::result_out_of_range
                                ? "number out of range: \"" + Shown(piece) + "\""
                                : "not a number: \"" + Shown(piece) + "\"";
                return out;
            }
            out.values.push_back(v);
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (out.values.empty()) out.error = "no numbers";
    return out;
}

SavedBoard ParseSavedBoard(std::string_view valuesText, std::string_view flagsText, int side) {
    SavedBoard out;
    const size_t want = static_cast<size_t>(side) * static_cast<size_t>(side);
    ParsedList values = ParseSavedList(valuesText);
    if (!values.ok()) {
        out.error = "values: " + values.error;
        return out;
    }
    ParsedList flags = ParseSavedList(flagsText);
    if (!flags.ok()) {
        out.error = "coin flags: " + flags.error;
        return out;
    }
    // Both sizes must be right before the loop below, which indexes the two lists together.
    if (values.values.size() != want) {
        out.error = "values: " + std::to_string(values.values.size()) + " entries for " +
                    std::to_string(want) + " slots";
        return out;
    }
    if (flags.values.size() != want) {
        out.error = "coin flags: " + std::to_string(flags.values.size()) + " entries for " +
                    std::to_string(want) + " slots";
        return out;
    }
    for (size_t i = 0; i < want; ++i) {
        if (!IsBallValue(values.values[i])) {
            out.error = "values: " + std::to_string(values.values[i]) + " at entry " + std::to_string(i) +
                        " is no ball value";
            return out;
        }
        if (flags.values[i] != 0 && flags.values[i] != 1) {
            out.error = "coin flags: " + std::to_string(flags.values[i]) + " at entry " + std::to_string(i) +
                        " is neither 0 nor 1";
            return out;
        }
    }
    // Filled only after every check has passed, so a result with an error carries no part of a
    // board.
    out.values = std::move(values.values);
    out.coins = std::move(flags.values);
    return out;
}

MoveCheck CheckMoves(const Grid& g) {
    const int n = g.side;
    for (int r = 0; r < n; ++r)
        for (int c = 1; c < n; ++c) {
            // With a side of 2 or more this pass visits every slot, so the vertical pass needs no
            // test for 0. A pair met before an empty slot still answers MoveExists.
            if (g.at(r, c - 1) == 0 || g.at(r, c) == 0) return MoveCheck::Unjudged;
            if (g.at(r, c - 1) == g.at(r, c)) return MoveCheck::MoveExists;
        }
    for (int c = 0; c < n; ++c)
        for (int r = 0; r + 1 < n; ++r)
            if (g.at(r, c) == g.at(r + 1, c)) return MoveCheck::MoveExists;
    return MoveCheck::NoMove;
}

Hint FindHorizontalHint(const Grid& g) {
    Hint h;
    const int n = g.side;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c + 1 < n; ++c) {
            if (g.at(r, c) == 0 || g.at(r, c + 1) == 0) return {HintSearch::EmptySlot, {}, {}};
            if (g.at(r, c) == g.at(r, c + 1)) {
                h = {HintSearch::Found, {r, c}, {r, c + 1}};
                // Leaves only this row: the last row with a pair wins, with its leftmost pair, and
                // an empty slot in a later row still turns the answer into EmptySlot.
                break;
            }
        }
    return h;
}

Hint FindVerticalHint(const Grid& g) {
    Hint h;
    const int n = g.side;
    for (int c = 0; c < n; ++c)
        for (int r = 0; r + 1 < n; ++r) {
            if (g.at(r, c) == 0 || g.at(r + 1, c) == 0) return {HintSearch::EmptySlot, {}, {}};
            if (g.at(r, c) == g.at(r + 1, c)) {
                h = {HintSearch::Found, {r, c}, {r + 1, c}};
                // As in the horizontal search, but the last column with a pair wins, with its
                // lowest pair.
                break;
            }
        }
    return h;
}

int EstimateLevel(int32_t score, int32_t highestBall) {
    if (score < 200) return 1;
    // The bound also keeps 0 from being the divisor; the division drops the rest, so 1000 with a
    // ball of 64 gives 15.
    if (highestBall > 15) return score / highestBall;
    return 1;
}

// The sign stays outside the padding: 7 gives "007", -7 gives "-007", and 1234 is left at its
// length.
std::string FormatD3(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

// With the prefix "P", side 5, infix "_" and level 7 the name is "P5x5_007".
std::string SizedLevelName(std::string_view prefix, int side, std::string_view infix, int level) {
    std::string n = std::to_string(side);
    std::string out(prefix);
    out += n;
    out += 'x';
    out += n;
    out += infix;
    out += FormatD3(level);
    return out;
}

std::string FormatN0(int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    int lead = static_cast<int>(digits.size()) % 3;
    for (size_t i = 0; i < digits.size(); ++i) {
        // lead is the length of the short first group, so 1234567 has lead 1 and gets commas
        // before digits 1 and 4: "1,234,567".
        if (i > 0 && (static_cast<int>(i) - lead) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return value < 0 ? "-" + out : out;
}

}  // namespace vimo::board
