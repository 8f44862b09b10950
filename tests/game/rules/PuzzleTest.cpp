/*
 * Checks the rules that change a whole puzzle: its grid, coins, credit, score and level. A test
 * typically builds a Puzzle with Make, calls a rule that changes it in place, and then compares
 * both the returned result and the puzzle left behind. Merges and deletions leave slots with value
 * 0, and FallAndRefill is the separate step that closes them. A refused action has to show in the
 * result and leave the puzzle as it was, with nothing charged. The tests share no state, but
 * inside one test later checks often build on the credit and balls left by earlier calls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "game/rules/Puzzle.h"

namespace vimo::rules {
namespace {

// Credit, score and level stop at this value instead of wrapping round to a negative.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// A 5x5 puzzle from row-major values (bottom row first) with no pair anywhere but what a test
// writes into it.
Puzzle Make(std::vector<std::pair<Slot, int32_t>> set = {}, std::vector<Slot> coins = {}) {
    Puzzle p;
    p.grid.side = 5;
    // The 64s and 128s form a checkerboard by row plus column, so orthogonal neighbours differ and
    // equal values meet only diagonally. Slot {0, 0} holds 128 and {0, 1} holds 64. A test that
    // needs a unique ball has to write some other value.
    for (int i = 0; i < 25; ++i) p.grid.values[static_cast<size_t>(i)] = (i / 5 + i % 5) % 2 ? 64 : 128;
    for (auto [s, v] : set) p.grid.values[p.index(s)] = v;
    for (Slot s : coins) p.coins[p.index(s)] = 1;
    // The charges and coin payments expected below are all worked out from this starting credit,
    // except where a test sets its own.
    p.credit = 100;
    return p;
}

// A span has no equality operator, so the view is copied into a vector that can be compared, and
// printed on failure, as a whole.
std::vector<Slot> Slots(std::span<const Slot> s) { return {s.begin(), s.end()}; }

TEST(PuzzleTest, SaturatingAddHoldsAtBothEnds) {
    struct Case {
        int32_t a;
        // The amount added is wider than the sum. Cut down to 32 bits, 2^40 would become 0 and
        // kMax - 10 would stay unchanged instead of reaching kMax.
        int64_t b;
        int32_t want;
    } cases[] = {
        {1, 2, 3},
        {kMax - 1, 1, kMax},
        {kMax, 1, kMax},
        {kMax - 10, int64_t{1} << 40, kMax},
        {std::numeric_limits<int32_t>::min(), -1, std::numeric_limits<int32_t>::min()},
        {5, -7, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " + " + std::to_string(c.b));
        EXPECT_EQ(SaturatingAdd(c.a, c.b), c.want);
    }
}

TEST(PuzzleTest, StoredCreditAndLevelAreClampedIntoRange) {
    struct Case {
        int64_t stored;
        // The flag tells whether the stored number had to be changed. Credit may be 0 but a level
        // starts at 1, so a stored 0 is left alone as credit and is raised and flagged as a level.
        Clamped credit, level;
    } cases[] = {
        {-5, {0, true}, {1, true}},
        {0, {0, false}, {1, true}},
        {1, {1, false}, {1, false}},
        {350, {350, false}, {350, false}},
        {int64_t{kMax} + 1, {kMax, true}, {kMax, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(ClampStoredCredit(c.stored).value, c.credit.value);
        EXPECT_EQ(ClampStoredCredit(c.stored).clamped, c.credit.clamped);
        EXPECT_EQ(ClampStoredLevel(c.stored).value, c.level.value);
        EXPECT_EQ(ClampStoredLevel(c.stored).clamped, c.level.clamped);
    }
}

TEST(PuzzleTest, TracedPathMergesIntoItsLastBallCollectsCoinsAndScores) {
    // Four equal balls lie in the bottom row, with coins on the second and on the last. The score
    // starts 10 below the high score, so the 16 points of the merge carry it past.
    Puzzle p = Make({{{0, 0}, 4}, {{0, 1}, 4}, {{0, 2}, 4}, {{0, 3}, 4}}, {{0, 1}, {0, 3}});
    p.score = 90;
    p.highScore = 100;
    const std::vector<Slot> path{{0, 0}, {0, 1}, {0, 2}, {0, 3}};
    const PathResult r = TracePath(p, path);
    ASSERT_TRUE(r.merge.merged);
    EXPECT_EQ(r.merge.target, (Slot{0, 3}));
    // Four balls multiply the value by four: 4 * 4 = 16.
    EXPECT_EQ(r.merge.value, 16);
    // The target is not among the emptied slots, because it keeps the merged ball.
    EXPECT_EQ(Slots(r.merge.emptied.view()), (std::vector<Slot>{{0, 0}, {0, 1}, {0, 2}}));
    // The coin of the target is collected too.
    EXPECT_EQ(Slots(r.merge.coinSlots.view()), (std::vector<Slot>{{0, 1}, {0, 3}}));
    EXPECT_EQ(p.credit, 102);
    EXPECT_EQ(r.merge.credited, 2);
    EXPECT_EQ(p.value({0, 3}), 16);
    EXPECT_FALSE(p.coin({0, 3}));
    for (int c = 0; c < 3; ++c) EXPECT_EQ(p.value({0, c}), 0) << c;
    EXPECT_EQ(p.score, 106);
    EXPECT_EQ(p.highScore, 106);
    EXPECT_TRUE(r.merge.newHighScore);
    // The result reports the points this merge added, and the puzzle holds the running total. Both
    // are 1.8 here because the bar started empty.
    EXPECT_FLOAT_EQ(r.level.points, 4.f / 5 + 1);
    EXPECT_FLOAT_EQ(p.level.points, 4.f / 5 + 1);
}

TEST(PuzzleTest, PathsTheRuleRefusesChangeNothing) {
    const Puzzle start = Make({{{0, 0}, 4}, {{0, 1}, 4}, {{1, 1}, 8}, {{2, 2}, 4}});
    // The path {0, 5} needs a check of the column itself: as a row-major index it would be 5,
    // which is the existing slot {1, 0}.
    const std::vector<std::vector<Slot>> paths{
        {},
        {{0, 0}},                  // one ball
        {{0, 0}, {1, 1}},          // diagonal
        {{0, 0}, {0, 1}, {1, 1}},  // a different value
        {{0, 0}, {0, 1}, {0, 0}},  // back onto the path
        {{0, 1}, {2, 2}},          // not neighbours
        {{0, 0}, {0, 5}},          // off the board
    };
    for (const auto& path : paths) {
        SCOPED_TRACE(path.size());
        // Each path gets a fresh copy, so a change made by one case cannot hide or cause a failure
        // in the next.
        Puzzle p = start;
        EXPECT_FALSE(TracePath(p, path).merge.merged);
        EXPECT_EQ(p.grid.values, start.grid.values);
        EXPECT_EQ(p.score, start.score);
        EXPECT_EQ(p.level.points, 0);
    }
}

TEST(PuzzleTest, ScoreAndMergedValueSaturateInsteadOfWrapping) {
    Puzzle p = Make({{{0, 0}, board::kLargestValue}, {{0, 1}, board::kLargestValue}});
    p.score = kMax - 100;
    p.highScore = kMax - 100;
    const std::vector<Slot> path{{0, 0}, {0, 1}};
    const PathResult r = TracePath(p, path);
    ASSERT_TRUE(r.merge.merged);
    EXPECT_EQ(r.merge.value, board::kLargestValue);
    EXPECT_EQ(p.score, kMax);
    EXPECT_EQ(p.highScore, kMax);
    // The points reported are those the score really took. It had room for 100, so 100 is returned
    // although the merged ball is worth far more.
    EXPECT_EQ(r.merge.points, 100);
    // A full credit takes a collected coin without turning negative.
    Puzzle q = Make({{{0, 0}, 2}, {{0, 1}, 2}}, {{0, 0}});
    q.credit = kMax;
    EXPECT_EQ(TracePath(q, path).merge.credited, 0);  // a coin not paid is not flown in either
    EXPECT_EQ(q.credit, kMax);
}

TEST(PuzzleTest, AFullBarRaisesTheLevelAndDropsTheRest) {
    struct Case {
        int side, count;
        float before;
        bool up;
        float after;
    } cases[] = {
        {5, 2, 59.f, true, 0.f},      // 60.4: the 0.4 is lost
        {5, 2, 58.5f, false, 59.9f},  // just short
        {4, 2, 0.f, false, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        // The fields are the level, the points in the bar and the threshold. Two balls on a side
        // of 5 add 1.4, so 58.5 becomes 59.9 and stays below 60.
        LevelProgress lp{7, c.before, 60};
        const LevelUp up = AddLevelPoints(lp, c.count, c.side);
        EXPECT_EQ(up.happened, c.up);
        EXPECT_FLOAT_EQ(lp.points, c.after);
        EXPECT_EQ(lp.level, c.up ? 8 : 7);
        if (c.up) {
            EXPECT_EQ(up.from, 7);
            EXPECT_EQ(up.to, 8);
        }
    }
    // At the highest level a full bar is still reported as a level-up, but the number stays where
    // it is instead of overflowing.
    LevelProgress top{kMax, 59.f, 60};
    EXPECT_TRUE(AddLevelPoints(top, 5, 5).happened);
    EXPECT_EQ(top.level, kMax);
}

TEST(PuzzleTest, ABarFoundFullLevelsUpWithoutNewPoints) {
    struct Case {
        float points, threshold;
        bool up;
    } cases[] = {
        {60.f, 60, true},    // exactly full
        {75.f, 60, true},    // past full (a threshold lowered since): the rest is dropped too
        {59.9f, 60, false},  // one merge short
        {0.f, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        LevelProgress lp{3, c.points, c.threshold};
        // This looks at the bar as it stands, and reaching the threshold is enough. A bar of 75
        // gives one level and starts again at 0; the 15 left over are not carried on. The result
        // reports 0 points since none were added.
        const LevelUp up = RaiseLevelIfFull(lp);
        EXPECT_EQ(up.happened, c.up);
        EXPECT_EQ(up.points, 0);
        EXPECT_EQ(lp.level, c.up ? 4 : 3);
        EXPECT_FLOAT_EQ(lp.points, c.up ? 0.f : c.points);
    }
}

TEST(PuzzleTest, MergeBoosterGathersEveryBallOfTheTappedValueAndChargesOnce) {
    // The four 4s do not touch each other: unlike a traced path, the booster gathers balls from
    // the whole board into the tapped slot.
    Puzzle p = Make({{{0, 0}, 4}, {{2, 2}, 4}, {{4, 4}, 4}, {{3, 0}, 4}}, {{4, 4}});
    const BoosterMerge r = MergeBooster(p, {2, 2}, 60);
    ASSERT_TRUE(r.merge.merged);
    EXPECT_EQ(r.merge.value, 16);
    EXPECT_EQ(r.merge.target, (Slot{2, 2}));
    // The emptied slots come in row-major order, whatever order the balls were written in, and
    // without the target.
    EXPECT_EQ(Slots(r.merge.emptied.view()), (std::vector<Slot>{{0, 0}, {3, 0}, {4, 4}}));
    EXPECT_EQ(r.charged, 60);
    // The coin collected on the way is paid as well, so the credit ends at 41. The price is taken
    // once, not for each ball gathered.
    EXPECT_EQ(p.credit, 100 + 1 - 60);
    EXPECT_EQ(p.score, 16);
    EXPECT_EQ(p.level.points, 0);  // the booster fills no bar

    // The only ball of its value: nothing changes, nothing is charged.
    Puzzle q = Make({{{1, 1}, 256}});
    // The value 256 does not occur in the checkerboard, so this ball has no partner.
    const Puzzle before = q;
    EXPECT_FALSE(MergeBooster(q, {1, 1}, 60).merge.merged);
    EXPECT_EQ(q.grid.values, before.grid.values);
    EXPECT_EQ(q.credit, 100);
}

TEST(PuzzleTest, DeleteSwapAndShuffleChargeAndKeepTheCoinsWithTheirBalls) {
    Puzzle d = Make({}, {{1, 2}});
    const DeleteResult del = DeleteBall(d, {1, 2}, 50);
    EXPECT_TRUE(del.deleted);
    // The coin goes with the deleted ball and is reported but not paid: the credit falls by the
    // full 50.
    EXPECT_TRUE(del.hadCoin);
    EXPECT_EQ(d.value({1, 2}), 0);
    EXPECT_EQ(d.credit, 50);
    EXPECT_FALSE(DeleteBall(d, {1, 2}, 50).deleted);  // an empty slot: no second charge
    EXPECT_EQ(d.credit, 50);

    Puzzle s = Make({{{0, 0}, 2}, {{1, 2}, 8}}, {{0, 0}});
    const std::vector<Slot> pair{{0, 0}, {1, 2}};
    // The two balls need not be neighbours. The coin follows the 2 to its new slot, and the credit
    // falls from 100 to 25.
    EXPECT_TRUE(SwapBalls(s, pair, 75).swapped());
    EXPECT_EQ(s.value({0, 0}), 8);
    EXPECT_EQ(s.value({1, 2}), 2);
    EXPECT_TRUE(s.coin({1, 2}));
    EXPECT_EQ(s.credit, 25);
    // Slots {2, 0} and {1, 1} both hold 128 from the checkerboard, so swapping them would change
    // nothing. Both refusals leave the credit at 25.
    const std::vector<Slot> same{{2, 0}, {1, 1}}, three{{0, 0}, {0, 1}, {0, 2}};
    EXPECT_EQ(SwapBalls(s, same, 75).refusal, SwapRefusal::SameValue);
    EXPECT_EQ(SwapBalls(s, three, 75).refusal, SwapRefusal::NotTwo);
    EXPECT_EQ(s.credit, 25);

    Puzzle h = Make({{{0, 0}, 2}, {{3, 4}, 1024}}, {{3, 4}});
    const Puzzle before = h;
    // The draws are swaps applied one after the other. The first puts the 2 into {4, 4} and a 128
    // into {0, 0}; the second then exchanges that 128 with the 1024, and the last swaps a slot
    // with itself. In the reverse order the 1024 would end in {4, 4}. The price of 10 is for the
    // whole shuffle, not for each draw.
    const std::vector<ShuffleDraw> draws{{{0, 0}, {4, 4}}, {{3, 4}, {0, 0}}, {{2, 2}, {2, 2}}};
    const ShuffleResult r = ShuffleBalls(h, draws, 10);
    EXPECT_EQ(h.credit, 90);
    for (int i = 0; i < 25; ++i) {
        // The origin runs from new to old: entry i is the index the ball now in slot i came from.
        // For slot 0 that is 3 * 5 + 4 = 19, where the 1024 started.
        const size_t from = static_cast<size_t>(r.origin[static_cast<size_t>(i)]);
        EXPECT_EQ(h.grid.values[static_cast<size_t>(i)], before.grid.values[from]) << i;
        EXPECT_EQ(h.coins[static_cast<size_t>(i)], before.coins[from]) << i;
    }
    EXPECT_EQ(h.value({0, 0}), 1024);
    EXPECT_TRUE(h.coin({0, 0}));
}

TEST(PuzzleTest, FallAndRefillMovesCoinsWithTheBallsAndSpawnsInRowMajorOrder) {
    Puzzle p = Make({{{2, 1}, 2}}, {{3, 1}});
    p.grid.values[p.index({0, 1})] = 0;
    p.grid.values[p.index({1, 1})] = 0;
    p.grid.values[p.index({4, 3})] = 0;
    // Read before the fall, because afterwards {3, 1} holds a new ball.
    const int32_t above = p.value({3, 1});
    // The three balls of column 1 drop by two rows, which leaves gaps at {3, 1} and {4, 1} besides
    // the one at {4, 3}. They take the spawns 2, 4 and 8 in that order, and the fourth spawn is
    // not used.
    const std::vector<Spawn> spawns{{2, false}, {4, true}, {8, false}, {2, true}};
    const FallResult r = FallAndRefill(p, spawns);
    EXPECT_EQ(r.spawned, 3);
    EXPECT_EQ(p.value({0, 1}), 2);
    EXPECT_EQ(p.value({1, 1}), above);
    EXPECT_TRUE(p.coin({1, 1}));  // the coin came down with its ball
    EXPECT_FALSE(p.coin({3, 1}));
    EXPECT_EQ(p.value({3, 1}), 2);
    EXPECT_EQ(p.value({4, 1}), 4);
    EXPECT_TRUE(p.coin({4, 1}));
    EXPECT_EQ(p.value({4, 3}), 8);
    EXPECT_EQ(r.plan.Refills().size(), 3u);

    // Fewer spawns than gaps leave the rest empty rather than reading past the list.
    Puzzle q = Make();
    q.grid.values[q.index({4, 0})] = q.grid.values[q.index({4, 1})] = 0;
    const std::vector<Spawn> one{{4, false}};
    // The count covers the balls really placed, so a caller can tell that one of the two gaps is
    // still open.
    EXPECT_EQ(FallAndRefill(q, one).spawned, 1);
    EXPECT_EQ(q.value({4, 1}), 0);
}

TEST(PuzzleTest, NewGameEmptiesTheBoardAndKeepsCreditAndHighScore) {
    Puzzle p = Make({}, {{0, 0}});
    p.score = 500;
    p.highScore = 900;
    p.level = {4, 30, 60};
    NewGame(p);
    // An empty board has 0 as its highest ball.
    EXPECT_EQ(HighestBall(p), 0);
    EXPECT_EQ(p.coins[0], 0);
    EXPECT_EQ(p.score, 0);
    EXPECT_EQ(p.highScore, 900);
    EXPECT_EQ(p.credit, 100);
    EXPECT_EQ(p.level.level, 1);
    EXPECT_EQ(p.level.points, 0);
    // A new board is a refill of every slot in row-major order.
    std::vector<Spawn> spawns(25);
    // With no ball on the board, spawn i goes to slot i: draw 0 gives the 2 at {0, 0}, draw 4 the
    // 4 at {0, 4}, and the coin of spawn 3 lands at {0, 3}.
    for (size_t i = 0; i < spawns.size(); ++i)
        spawns[i] = {board::SpawnValue(static_cast<int>(i % 6)), i == 3};
    FallAndRefill(p, spawns);
    EXPECT_EQ(p.value({0, 0}), 2);
    EXPECT_EQ(p.value({0, 4}), 4);
    EXPECT_TRUE(p.coin({0, 3}));
    EXPECT_EQ(HighestBall(p), 8);
}

TEST(PuzzleTest, ClearingTheBoardKeepsTheGamesNumbers) {
    // A size switched or a board about to be dealt empties the balls, never the score or the level.
    Puzzle p = Make({}, {{2, 3}});
    p.score = 1200;
    p.highScore = 3000;
    p.level = {9, 12.5f, 60};
    ClearBoard(p, 4);
    EXPECT_EQ(p.side(), 4);
    EXPECT_EQ(HighestBall(p), 0);
    // The whole array is checked, not just the 16 slots of the smaller board. The coin sat at
    // index 2 * 5 + 3 = 13, which on a side of 4 is slot {3, 1}, so a flag left behind would turn
    // up under another ball.
    EXPECT_TRUE(std::all_of(p.coins.begin(), p.coins.end(), [](uint8_t c) { return c == 0; }));
    EXPECT_EQ(p.score, 1200);
    EXPECT_EQ(p.highScore, 3000);
    EXPECT_EQ(p.credit, 100);
    EXPECT_EQ(p.level.level, 9);
    EXPECT_FLOAT_EQ(p.level.points, 12.5f);
}

}  // namespace
}  // namespace vimo::rules
