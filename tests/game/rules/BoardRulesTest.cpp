/*
 * Checks the board rules on hand-written boards and tables, from slot geometry and spawning
 * through paths, merges and falling to hints, saved texts and number formats. Many tests loop over
 * a table of cases, and SCOPED_TRACE names the case that failed. Boards come from Make, whose
 * first listed row is the bottom one, so a literal reads upside down compared with the board on
 * screen. The tests share no state and can run in any order. Within the fall and hint tests the
 * order of lines matters, because the grid is changed between the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/rules/BoardRules.h"
#include "game/rules/CoinRule.h"

namespace vimo::board {
namespace {

// Entry i lands in row i / side, column i % side. The list length is not checked against the side,
// so a caller passes side * side values: 16 for side 4, 25 for side 5.
Grid Make(int side, const std::vector<int>& rowMajor) {
    Grid g;
    g.side = side;
    for (size_t i = 0; i < rowMajor.size(); ++i) g.values[i] = rowMajor[i];
    return g;
}

TEST(BoardRulesTest, SlotGridFillsFifteenSixteenthsAndNineteenTwentieths) {
    // A cell is three gaps wide, so n cells and their n - 1 inner gaps take 4n - 1 units out of
    // 4n. For 1600 and 4 the unit is 1600 / 16 = 100, which gives cells of 300 and a total of
    // 1500; the last unit is left for the margin.
    SlotGridGeometry g4 = SlotGrid(1600, 4);
    EXPECT_FLOAT_EQ(g4.cellSize, 300);
    EXPECT_FLOAT_EQ(g4.spacing, 100);
    EXPECT_FLOAT_EQ(4 * g4.cellSize + 3 * g4.spacing, 1600.f * 15 / 16);
    SlotGridGeometry g5 = SlotGrid(2000, 5);
    EXPECT_FLOAT_EQ(g5.cellSize, 300);
    EXPECT_FLOAT_EQ(5 * g5.cellSize + 4 * g5.spacing, 2000.f * 19 / 20);
    // Row 0 is the bottom row, column 0 the left one; the middle slot of 5x5 is the centre.
    EXPECT_EQ(SlotCenter({2, 2}, 5, g5), (Point{0, 0}));
    // A Slot is row first but a Point is x first, so the two swap places. The step from slot to
    // slot is 300 + 100 = 400, and {4, 1} is two rows above and one column left of the centre: x =
    // -400, y = 800.
    EXPECT_EQ(SlotCenter({0, 0}, 5, g5), (Point{-800, -800}));
    EXPECT_EQ(SlotCenter({4, 1}, 5, g5), (Point{-400, 800}));
}

TEST(BoardRulesTest, SpawnValuesComeInTheRatioThreeTwoOne) {
    // The value itself is the index, so nine counters reach up to 8, the largest value expected.
    // Going through each draw once makes the counts exact, with no random numbers involved.
    std::vector<int> counts(9, 0);
    for (int k = 0; k < kSpawnDraws; ++k) ++counts[static_cast<size_t>(SpawnValue(k))];
    EXPECT_EQ(counts[2], 3);
    EXPECT_EQ(counts[4], 2);
    EXPECT_EQ(counts[8], 1);
}

TEST(BoardRulesTest, CoinFrequencyPicksEveryNthSpawnedBall) {
    struct Row {
        int32_t frequency;
        std::vector<int> coinsAt;  // counters 1..9
    };
    // A ball carries a coin when its counter is a multiple of the frequency, whose sign does not
    // matter; 0 means no coins. INT32_MIN is listed because its positive counterpart does not fit
    // into 32 bits, so simply negating it would overflow.
    const std::vector<Row> rows = {{0, {}},
                                   {1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                   {-1, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
                                   {3, {3, 6, 9}},
                                   {-3, {3, 6, 9}},
                                   {10, {}},
                                   {INT32_MIN, {}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.frequency);
        std::vector<int> coins;
        for (int counter = 1; counter <= 9; ++counter)
            if (BallCarriesCoin(counter, r.frequency)) coins.push_back(counter);
        EXPECT_EQ(coins, r.coinsAt);
    }
}

TEST(BoardRulesTest, PathTakesEqualOrthogonalNeighboursAndStepsBackOneBallAtATime) {
    // The path goes right and then up, so {1, 1} is its last ball and {0, 1} the second to last.
    // Neighbours are judged from the last ball alone.
    const std::vector<Slot> path = {{0, 0}, {0, 1}, {1, 1}};
    struct Case {
        const char* what;
        Slot entered;
        int32_t value;
        PathStep expected;
    };
    const Case cases[] = {
        {"equal right neighbour", {1, 2}, 4, PathStep::Append},
        {"equal upper neighbour", {2, 1}, 4, PathStep::Append},
        {"diagonal neighbour", {2, 2}, 4, PathStep::Ignore},
        {"double value", {1, 2}, 8, PathStep::Ignore},
        {"two slots away", {1, 3}, 4, PathStep::Ignore},
        {"the second-to-last ball", {0, 1}, 4, PathStep::StepBack},
        {"an older ball", {0, 0}, 4, PathStep::Ignore},
        {"the last ball again", {1, 1}, 4, PathStep::Ignore},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stepping back works for the second-to-last ball only. Going to {0, 0} would drop two
        // balls at once, so it is ignored although it lies on the path.
        EXPECT_EQ(DecidePathStep(path, 4, c.entered, c.value), c.expected);
    }
    // An empty path has no last ball to compare with, so the first ball is taken whatever its
    // value: 16 is appended although the path value passed is 0.
    EXPECT_EQ(DecidePathStep({}, 0, {3, 3}, 16), PathStep::Append);
    const std::vector<Slot> one = {{0, 0}};
    // A path of one ball has no second-to-last entry, so touching that ball again must neither
    // step back nor look before the start of the list.
    EXPECT_EQ(DecidePathStep(one, 4, {0, 0}, 4), PathStep::Ignore);
}

TEST(BoardRulesTest, MergeValueUsesTheLargestPowerOfTwoNotAboveThePathLength) {
    // The start value is multiplied by that power of two. For 7 balls of 8 the power is 4, giving
    // 32, the same as for 4 balls; only the eighth ball lifts the result to 64.
    const std::pair<int, int32_t> cases[] = {{2, 16}, {3, 16},  {4, 32},  {7, 32},
                                             {8, 64}, {15, 64}, {16, 128}};
    for (auto [count, expected] : cases) {
        SCOPED_TRACE(count);
        EXPECT_EQ(MergeValue(8, count), expected);
    }
    EXPECT_EQ(MergeValue(2, 5), 8);
    // Two of the largest 32-bit ball stay the largest instead of wrapping round to a negative.
    EXPECT_EQ(MergeValue(kLargestValue, 2), kLargestValue);
}

TEST(BoardRulesTest, FallKeepsEachColumnsOrderAndRefillsBottomSlotFirst) {
    // Column 0 from the bottom: 2, empty, 4, empty, 8; column 3: empty at the bottom only.
    Grid g = Make(5, {2, 1, 1, 0, 1,  //
                      0, 1, 1, 1, 1,  //
                      4, 1, 1, 1, 1,  //
                      0, 1, 1, 1, 1,  //
                      8, 1, 1, 1, 1});
    // PlanFall moves the balls inside g and also returns what it did, so the reads of g below see
    // the settled board. The 2 already lies at the bottom and yields no move.
    FallPlan plan = PlanFall(g);
    EXPECT_EQ(g.at(0, 0), 2);
    EXPECT_EQ(g.at(1, 0), 4);
    EXPECT_EQ(g.at(2, 0), 8);
    ASSERT_EQ(plan.moveCount, 6);  // 4 and 8 in column 0, four balls of column 3
    // The moves are not listed column by column from the left: the ball leaving row 1 of column 3
    // comes before the 4 leaving row 2 of column 0.
    EXPECT_EQ(plan.moves[0].from, (Slot{1, 3}));
    EXPECT_EQ(plan.moves[0].to, (Slot{0, 3}));
    const std::vector<Slot> refills(plan.Refills().begin(), plan.Refills().end());
    // The gaps are listed row by row upward and from left to right within a row. Whoever hands out
    // new balls relies on this order, so the whole list is compared.
    EXPECT_EQ(refills, (std::vector<Slot>{{3, 0}, {4, 0}, {4, 3}}));
}

TEST(BoardRulesTest, LabelsColoursAndDiscs) {
    struct Case {
        int64_t amount;
        const char* label;
        int colour;
        bool kDisc;
    };
    // The label changes its suffix at each factor of 1024, so 524288 is 512K and 2^51 is 2q; q and
    // Q are different steps. The colour is the exponent less one, modulo ten: 2048 is 2^11, and 10
    // mod 10 gives 0. The shifts from 2^40 on start from int64_t because an int cannot hold them.
    const Case cases[] = {{2, "2", 0, false},
                          {512, "512", 8, false},
                          {1024, "1K", 9, true},
                          {2048, "2K", 0, true},
                          {524288, "512K", 8, true},
                          {1 << 20, "1M", 9, false},
                          {1 << 30, "1B", 9, true},
                          {int64_t{1} << 40, "1t", 9, false},
                          {int64_t{1} << 51, "2q", 0, true},
                          {int64_t{1} << 62, "4Q", 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(BallLabel(c.amount), c.label);
        EXPECT_EQ(ColorIndexOfValue(c.amount), c.colour);
        EXPECT_EQ(UsesKImage(BallLabel(c.amount)), c.kDisc);
    }
    // Level numbers cycle through the same ten colours.
    EXPECT_EQ(ColorIndex(10), 9);
    // Numbers count from one, so the index is (n - 1) mod 10: 20 gives 9, and 11 starts again at
    // 0.
    EXPECT_EQ(ColorIndex(20), 9);
    EXPECT_EQ(ColorIndex(11), 0);
}

TEST(BoardRulesTest, CelebrationKeyByAbsorbedCount) {
    // Counts 1 and 3 share the first key, and 4 to 8 give the count less two. A large count such
    // as 24 stops at key 7 instead of naming a text 22.
    EXPECT_EQ(CelebrationKey(1, 0), "celeb_text_1");
    EXPECT_EQ(CelebrationKey(3, 1), "celeb_text_1");
    EXPECT_EQ(CelebrationKey(4, 0), "celeb_text_2");
    EXPECT_EQ(CelebrationKey(5, 1), "celeb_text_3");
    EXPECT_EQ(CelebrationKey(6, 0), "celeb_text_4");
    EXPECT_EQ(CelebrationKey(7, 1), "celeb_text_5");
    EXPECT_EQ(CelebrationKey(8, 0), "celeb_text_6");
    EXPECT_EQ(CelebrationKey(24, 1), "celeb_text_7");
}

TEST(BoardRulesTest, SavedBoardTextsRoundTrip) {
    std::vector<int32_t> values(16, 2);
    values[1] = 4;
    values[3] = 8;
    std::vector<uint8_t> coins(16, 0);
    coins[1] = 1;
    const std::string v = BoardValuesText(values), f = BoardFlagsText(coins);
    EXPECT_EQ(v.substr(0, 10), "2,4,2,8,2,");
    EXPECT_EQ(f.substr(0, 10), "0,1,0,0,0,");
    // Each entry is followed by a comma, the last one too, so 16 one-digit flags take 32
    // characters. The parser must not read an extra entry after that final comma.
    EXPECT_EQ(f.size(), 32u);
    SavedBoard back = ParseSavedBoard(v, f, 4);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.values, values);
    EXPECT_EQ(back.coins[1], 1);
}

TEST(BoardRulesTest, BrokenSavedBoardsAreRefusedWithAReason) {
    const std::string flags16 = BoardFlagsText(std::vector<uint8_t>(16, 0));
    const std::string values16 = BoardValuesText(std::vector<int32_t>(16, 2));
    struct Case {
        const char* what;
        std::string values, flags;
        const char* reason;
    };
    // The replacements keep the number of entries, so the intended check is the one that fails:
    // "2,4,x,8," takes the place of the first 8 characters, which are four entries, and substr(2)
    // drops just one. The value 1 is refused although it is a power of two, since balls start at
    // 2.
    const Case cases[] = {
        {"a piece that is no number", "2,4,x,8," + values16.substr(8), flags16, "not a number: \"x\""},
        {"no numbers at all", ",,,", flags16, "no numbers"},
        {"too few values", "2,4,", flags16, "2 entries for 16 slots"},
        {"too many values", values16 + "2,", flags16, "17 entries for 16 slots"},
        {"too few flags", values16, "0,1,", "coin flags: 2 entries for 16 slots"},
        {"a value that is no power of two", "3," + values16.substr(2), flags16,
         "3 at entry 0 is no ball value"},
        {"a value of one", "1," + values16.substr(2), flags16, "no ball value"},
        {"a negative value", "-2," + values16.substr(2), flags16, "no ball value"},
        {"a flag of 2", values16, "2," + flags16.substr(2), "neither 0 nor 1"},
        {"a number out of range", "99999999999," + values16.substr(2), flags16, "out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SavedBoard b = ParseSavedBoard(c.values, c.flags, 4);
        EXPECT_FALSE(b.ok());
        EXPECT_NE(b.error.find(c.reason), std::string::npos) << b.error;
        // A refused board hands back no values at all, so a caller cannot pick up the half that
        // was read before the error.
        EXPECT_TRUE(b.values.empty());
    }
    // The integer parse of the framework takes surrounding blanks and a plus sign.
    EXPECT_EQ(ParseSavedList(" 2, +4 ,8").values, (std::vector<int32_t>{2, 4, 8}));
    // One sign is the limit; a second one makes the piece no number.
    EXPECT_FALSE(ParseSavedList("+-4").ok());
}

// There are three answers because a board with a gap cannot be called stuck: the ball that fills
// the gap may still make a pair.
TEST(BoardRulesTest, MovesAreOnlyEqualOrthogonalNeighbours) {
    // Equal diagonals only: no move.
    EXPECT_EQ(CheckMoves(Make(4, {2, 4, 2, 4, 4, 2, 4, 2, 2, 4, 2, 4, 4, 2, 4, 2})), MoveCheck::NoMove);
    // One vertical pair at column 3, rows 1 and 2.
    EXPECT_EQ(CheckMoves(Make(4, {2, 4, 2, 4, 4, 2, 4, 8, 2, 4, 2, 8, 4, 2, 4, 2})), MoveCheck::MoveExists);
    // The only pair is horizontal, the two 2s at the start of row 0.
    EXPECT_EQ(CheckMoves(Make(4, {2, 2, 8, 4, 4, 8, 4, 8, 2, 4, 2, 16, 4, 2, 4, 2})), MoveCheck::MoveExists);
    // A board in the middle of a change is not judged.
    EXPECT_EQ(CheckMoves(Make(4, {2, 4, 2, 4, 4, 0, 4, 2, 2, 4, 2, 4, 4, 2, 4, 2})), MoveCheck::Unjudged);
}

TEST(BoardRulesTest, HintOrder) {
    // Horizontal pairs in rows 0 (left and right) and 3: the leftmost of row 3 wins.
    Grid g = Make(4, {8, 8, 16, 16,  //
                      2, 4, 2, 4,    //
                      4, 2, 4, 2,    //
                      2, 32, 32, 2});
    Hint h = FindHorizontalHint(g);
    EXPECT_EQ(h.result, HintSearch::Found);
    EXPECT_EQ(h.first, (Slot{3, 1}));
    EXPECT_EQ(h.second, (Slot{3, 2}));
    // Only vertical pairs: the lowest pair of the rightmost column that has one.
    Grid v = Make(4, {2, 4, 2, 4,   //
                      2, 8, 4, 8,   //
                      4, 2, 16, 8,  //
                      8, 4, 16, 4});
    EXPECT_EQ(FindHorizontalHint(v).result, HintSearch::None);
    // Column 2 has a pair too, the 16s in rows 2 and 3. The 8s of column 3 win because they stand
    // further right, and the lower slot is returned first.
    Hint hv = FindVerticalHint(v);
    EXPECT_EQ(hv.result, HintSearch::Found);
    EXPECT_EQ(hv.first, (Slot{1, 3}));
    EXPECT_EQ(hv.second, (Slot{2, 3}));
    // An empty slot ends a search without a hint.
    v.at(0, 1) = 0;
    // The 8s in column 3 are untouched, yet the vertical search reports the gap instead of them.
    // EmptySlot therefore does not mean that there is no pair, which is what None says.
    EXPECT_EQ(FindHorizontalHint(v).result, HintSearch::EmptySlot);
    EXPECT_EQ(FindVerticalHint(v).result, HintSearch::EmptySlot);
}

TEST(BoardRulesTest, LevelPointsAndEstimate) {
    // The points are count / side + 1, so 2 balls on a side of 5 give 0.4 + 1 = 1.4. The same
    // merge is worth more on the smaller board.
    EXPECT_FLOAT_EQ(MergePoints(2, 5), 1.4f);
    EXPECT_FLOAT_EQ(MergePoints(5, 5), 2.f);
    EXPECT_FLOAT_EQ(MergePoints(2, 4), 1.5f);
    EXPECT_EQ(EstimateLevel(199, 512), 1);
    // Both arguments count: 10000 gives level 19 together with 512 but stays at 1 with 8. The
    // lowest estimate here is 1, not 0.
    EXPECT_EQ(EstimateLevel(10000, 512), 19);
    EXPECT_EQ(EstimateLevel(10000, 8), 1);
}

TEST(BoardRulesTest, NamesAndNumbers) {
    // The level is padded with zeros to three digits, and a longer number such as 1000 keeps all
    // its digits. FormatD3 does not count the minus sign as one of the three.
    EXPECT_EQ(SizedLevelName("c_reach_", 5, "_level_", 2), "c_reach_5x5_level_002");
    EXPECT_EQ(SizedLevelName("c_reach_", 4, "_level_", 1000), "c_reach_4x4_level_1000");
    EXPECT_EQ(SizedLevelName("c_game_restart_", 5, "_no_level_", 7), "c_game_restart_5x5_no_level_007");
    EXPECT_EQ(FormatD3(-7), "-007");
    EXPECT_EQ(FormatN0(0), "0");
    EXPECT_EQ(FormatN0(999), "999");
    EXPECT_EQ(FormatN0(1234), "1,234");
    EXPECT_EQ(FormatN0(1234567), "1,234,567");
    EXPECT_EQ(FormatN0(-1000), "-1,000");
}

}  // namespace
}  // namespace vimo::board
