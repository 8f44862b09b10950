/*
 * Applies each move straight to the caller's Puzzle and returns a record of what changed. A
 * refused move returns before its first write, so the puzzle stays as it was. Ball values and coin
 * flags sit in parallel arrays under one row-major index, so a move that shifts or clears balls
 * has to update both. Traced paths and the Merge booster both end in Merge, which leaves its
 * emptied slots open until FallAndRefill closes them. Prices are subtracted without being compared
 * with the credit.
 */
#include "game/rules/Puzzle.h"

#include <algorithm>
#include <utility>

namespace vimo::rules {

Clamped ClampStoredCredit(int64_t stored) {
    if (stored < 0) return {0, true};
    // Compared while still 64 bits wide: 3,000,000,000 becomes 2,147,483,647 with the flag set,
    // where narrowing first would lose the real size.
    if (stored > std::numeric_limits<int32_t>::max()) return {std::numeric_limits<int32_t>::max(), true};
    return {static_cast<int32_t>(stored), false};
}

Clamped ClampStoredLevel(int64_t stored) {
    if (stored < 1) return {1, true};
    if (stored > std::numeric_limits<int32_t>::max()) return {std::numeric_limits<int32_t>::max(), true};
    return {static_cast<int32_t>(stored), false};
}

LevelUp AddLevelPoints(LevelProgress& progress, int count, int side) {
    const float points = board::MergePoints(count, side);
    progress.points += points;
    LevelUp up = RaiseLevelIfFull(progress);
    // Set after the call because RaiseLevelIfFull returns a fresh record with 0 points. Four balls
    // on side 5 give 4 / 5 + 1 = 1.8.
    up.points = points;
    return up;
}

LevelUp RaiseLevelIfFull(LevelProgress& progress) {
    LevelUp up;
    if (progress.points < progress.threshold) return up;
    up.happened = true;
    up.from = progress.level;
    // At the 32-bit limit the level stays put, so `from` equals `to` although `happened` is true.
    progress.level = SaturatingAdd(progress.level, 1);
    up.to = progress.level;
    progress.points = 0;
    return up;
}

bool SlotList::contains(Slot s) const {
    for (Slot x : view())
        if (x == s) return true;
    return false;
}

MergeResult Merge(Puzzle& p, std::span<const Slot> balls) {
    MergeResult out;
    if (balls.size() < 2) return out;
    // An outside slot yields 0, which the ball value check refuses just like an empty slot.
    const int32_t common = p.inside(balls.back()) ? p.value(balls.back()) : 0;
    if (!board::IsBallValue(common)) return out;
    for (size_t i = 0; i < balls.size(); ++i) {
        if (!p.inside(balls[i]) || p.value(balls[i]) != common) return out;
        // A repeated slot would count twice towards the merged value. Distinct slots also keep the
        // pushes below within SlotList's fixed storage.
        for (size_t j = 0; j < i; ++j)
            if (balls[j] == balls[i]) return out;
    }
    out.merged = true;
    out.target = balls.back();
    out.count = static_cast<int>(balls.size());
    out.value = board::MergeValue(common, out.count);
    for (Slot s : balls) {
        if (p.coin(s)) out.coinSlots.push(s);
        // Cleared for the target too, after its coin is noted, so the merged ball carries none.
        p.coins[p.index(s)] = 0;
        if (s == out.target) continue;
        out.emptied.push(s);
        p.grid.values[p.index(s)] = 0;
    }
    p.grid.values[p.index(out.target)] = out.value;
    const int32_t creditBefore = p.credit;
    p.credit = SaturatingAdd(p.credit, out.coinSlots.count);
    out.credited = p.credit - creditBefore;
    const int32_t before = p.score;
    p.score = SaturatingAdd(p.score, out.value);
    out.points = p.score - before;
    if (p.highScore < p.score) {
        p.highScore = p.score;
        out.newHighScore = true;
    }
    return out;
}

PathResult TracePath(Puzzle& p, std::span<const Slot> path) {
    PathResult out;
    if (path.size() < 2) return out;
    for (size_t i = 0; i < path.size(); ++i) {
        if (!p.inside(path[i])) return out;
        // Replays the trace step by step against the prefix before it; a single step back or
        // ignored step refuses the whole path.
        const int32_t last = i ? p.value(path[i - 1]) : 0;
        if (board::DecidePathStep(path.first(i), last, path[i], p.value(path[i])) != board::PathStep::Append)
            return out;
    }
    out.merge = Merge(p, path);
    if (out.merge.merged) out.level = AddLevelPoints(p.level, out.merge.count, p.side());
    return out;
}

BoosterMerge MergeBooster(Puzzle& p, Slot tapped, int32_t price) {
    BoosterMerge out;
    if (!p.inside(tapped) || p.value(tapped) == 0) return out;
    SlotList balls;
    const int32_t v = p.value(tapped);
    for (int i = 0; i < p.grid.slotCount(); ++i) {
        const Slot s = board::SlotOf(i, p.side());
        if (s != tapped && p.value(s) == v) balls.push(s);
    }
    // Pushed last because Merge takes the last ball as its target. With no other ball of this
    // value the list has one entry, so Merge refuses and nothing is charged.
    balls.push(tapped);
    out.merge = Merge(p, balls.view());
    if (out.merge.merged) {
        // Widened before negating, since the lowest 32-bit value has no 32-bit opposite.
        p.credit = SaturatingAdd(p.credit, -static_cast<int64_t>(price));
        out.charged = price;
    }
    return out;
}

DeleteResult DeleteBall(Puzzle& p, Slot slot, int32_t price) {
    DeleteResult out;
    if (!p.inside(slot) || p.value(slot) == 0) return out;
    out.deleted = true;
    out.slot = slot;
    out.value = p.value(slot);
    out.hadCoin = p.coin(slot);
    p.grid.values[p.index(slot)] = 0;
    p.coins[p.index(slot)] = 0;
    p.credit = SaturatingAdd(p.credit, -static_cast<int64_t>(price));
    out.charged = price;
    return out;
}

SwapResult SwapBalls(Puzzle& p, std::span<const Slot> picked, int32_t price) {
    SwapResult out;
    // The bounds tests come first because value() indexes without checking.
    if (picked.size() != 2 || !p.inside(picked[0]) || !p.inside(picked[1]) || picked[0] == picked[1] ||
        p.value(picked[0]) == 0 || p.value(picked[1]) == 0) {
        out.refusal = SwapRefusal::NotTwo;
        return out;
    }
    out.a = picked[0];
    out.b = picked[1];
    if (p.value(out.a) == p.value(out.b)) {
        out.refusal = SwapRefusal::SameValue;
        return out;
    }
    std::swap(p.grid.values[p.index(out.a)], p.grid.values[p.index(out.b)]);
    std::swap(p.coins[p.index(out.a)], p.coins[p.index(out.b)]);
    p.credit = SaturatingAdd(p.credit, -static_cast<int64_t>(price));
    out.charged = price;
    return out;
}

ShuffleResult ShuffleBalls(Puzzle& p, std::span<const ShuffleDraw> draws, int32_t price) {
    ShuffleResult out;
    for (int i = 0; i < kMaxSlots; ++i) out.origin[static_cast<size_t>(i)] = static_cast<int8_t>(i);
    for (const ShuffleDraw& d : draws) {
        if (!p.inside(d.a) || !p.inside(d.b)) continue;
        const size_t a = p.index(d.a), b = p.index(d.b);
        std::swap(p.grid.values[a], p.grid.values[b]);
        std::swap(p.coins[a], p.coins[b]);
        // Follows the balls through chained swaps: exchanging 0 with 1, then 1 with 2, leaves
        // origin 1, 2, 0.
        std::swap(out.origin[a], out.origin[b]);
    }
    p.credit = SaturatingAdd(p.credit, -static_cast<int64_t>(price));
    out.charged = price;
    return out;
}

FallResult FallAndRefill(Puzzle& p, std::span<const Spawn> spawns) {
    FallResult out;
    // The coins fall with their balls: plan on the values, then move the flags the same way.
    out.plan = board::PlanFall(p.grid);
    // Keep the plan's order: with slot 0 of a column empty, row 1 falls to 0 before row 2 falls to
    // 1, and the reverse would overwrite a flag.
    for (const board::FallMove& m : out.plan.Moves()) {
        p.coins[p.index(m.to)] = p.coins[p.index(m.from)];
        p.coins[p.index(m.from)] = 0;
    }
    for (const Slot& s : out.plan.Refills()) {
        if (out.spawned >= static_cast<int>(spawns.size())) break;
        const Spawn& n = spawns[static_cast<size_t>(out.spawned++)];
        p.grid.values[p.index(s)] = n.value;
        p.coins[p.index(s)] = n.coin ? 1 : 0;
    }
    return out;
}

void NewGame(Puzzle& p) {
    p.grid.values.fill(0);
    p.coins.fill(0);
    p.score = 0;
    p.level.level = 1;
    p.level.points = 0;
}

void ClearBoard(Puzzle& p, int side) {
    // The whole arrays are cleared because an index changes meaning with the side: [1, 0] is 5 on
    // side 5 but 4 on side 4.
    p.grid.values.fill(0);
    p.coins.fill(0);
    p.grid.side = std::clamp(side, 0, board::kMaxSide);
}

int32_t HighestBall(const Puzzle& p) {
    const auto* first = p.grid.values.data();
    const int n = std::clamp(p.grid.slotCount(), 0, kMaxSlots);
    // An empty range has no maximum to dereference, so side 0 answers 0.
    return n ? *std::max_element(first, first + n) : 0;
}

}  // namespace vimo::rules
