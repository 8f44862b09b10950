/*
 * Drives a finger across the board and checks the whole course of a move: the path of selected
 * balls, the line drawn through them, the preview of the merged ball, the merge, the fall and the
 * refill. The selected balls give their sum, rounded down to a power of two, to the slot where the
 * path ends, and the score grows by a move's result. The grid changes as soon as the finger lifts
 * while the balls still move, so some checks come right after the drag and others after 1.5 s. The
 * last test replays whole games from a seed.
 */
#include <algorithm>
#include <cmath>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILineRenderer.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

using TraceTest = BoardFixture;

// 4 + 4 + 4 = 12, and the largest power of two not above 12 is 8, so both the preview and the
// merged ball show 8.
TEST_F(TraceTest, PathOfThreeFoursLeavesOneEightAtTheThirdSlotAndScoresEight) {
    Build();
    auto v = Checker(5);
    v[At(0, 0)] = v[At(0, 1)] = v[At(0, 2)] = 4;
    PlayBoard(v);
    const int before = data().Score();
    world.Press(ball(0, 0));
    world.MoveTo(ball(0, 1));
    world.MoveTo(ball(0, 2));
    EXPECT_EQ(trace().collectedBoardItem->amount, 8);
    EXPECT_TRUE(trace().collectedBoardItem->node()->activeSelf());
    // The New Game button is hidden while a path is being traced and comes back once the move is
    // over.
    EXPECT_FALSE(ui().NewGameButton->node()->activeSelf());
    EXPECT_EQ(trace().lineRenderer->points.size(), 4u);  // three balls and the finger
    world.Release();
    EXPECT_TRUE(trace().lineRenderer->points.empty());
    world.Step(1.5f);
    // The merged ball takes the last slot of the path, here in row 0, where it has nothing below
    // it to fall into.
    EXPECT_EQ(value(0, 2), 8);
    EXPECT_EQ(data().Score(), before + 8);
    EXPECT_EQ(trace().lastCelebrationKey, "celeb_text_1");
    EXPECT_TRUE(trace().SelectedBoardItems.empty());
    EXPECT_TRUE(ui().NewGameButton->node()->activeSelf());
    const auto heard = world.SoundsHeard();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Sounds/success"), heard.end());
    // The score reached the pipeline at once.
    EXPECT_EQ(PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>("ScoreNew5", -1), before + 8);
}

// Between two balls the line still ends under the finger: its last point follows the pointer.
TEST_F(TraceTest, TheEndOfTheLineFollowsTheFinger) {
    Build();
    auto v = Checker(5);
    v[At(0, 0)] = v[At(0, 1)] = 4;
    PlayBoard(v);
    world.Press(ball(0, 0));
    const Vec2 from = World::ScreenCenter(ball(0, 0)), to = World::ScreenCenter(ball(0, 1));
    Vec2 before = trace().lineRenderer->points.back();
    // Both fractions stop short of the second ball, so the path still has one ball and the line
    // two points.
    for (float f : {0.25f, 0.5f}) {
        SCOPED_TRACE(f);
        const Vec2 p = from + (to - from) * f;
        world.MoveTo(p);
        world.Step(1.f / 60.f);
        ASSERT_EQ(trace().lineRenderer->points.size(), 2u);  // the ball and the finger
        Node* finger = trace().uilinerendererlastpoint;
        EXPECT_NEAR(finger->position().x, p.x, 0.5f);
        EXPECT_NEAR(finger->position().y, p.y, 0.5f);
        // The finger node is compared with the pointer in screen coordinates, but the line keeps
        // its points in local ones, hence the two different positions.
        EXPECT_EQ(trace().lineRenderer->points.back(), finger->localPosition().xy());
        // Compared with the previous step, because a line that stayed where it was could still
        // have the right number of points.
        EXPECT_NE(trace().lineRenderer->points.back(), before);
        before = trace().lineRenderer->points.back();
    }
    world.Release();
}

TEST_F(TraceTest, FiveTwosMakeAnEight) {
    Build();
    auto v = Checker(5);
    // Five 2s add up to 10, which rounds down to 8.
    for (int c = 0; c < 5; ++c) v[At(1, c)] = 2;
    PlayBoard(v);
    world.Drag({ball(1, 0), ball(1, 1), ball(1, 2), ball(1, 3), ball(1, 4)});
    world.Step(1.5f);
    // Row 0 is full, so the merged ball stays where the path ended.
    EXPECT_EQ(value(1, 4), 8);
    const std::string key = trace().lastCelebrationKey;
    // A path of this length may be given either text, so both keys are accepted.
    EXPECT_TRUE(key == "celeb_text_2" || key == "celeb_text_3") << key;
}

TEST_F(TraceTest, SteppingBackShortensOnlyOntoTheBallBeforeTheLast) {
    Build();
    auto v = Checker();
    // The four 4s form a path with two corners: right, up, right. All four give 16, three give 12
    // and so 8.
    v[At(0, 0)] = v[At(0, 1)] = v[At(1, 1)] = v[At(1, 2)] = 4;
    PlayBoard(v);
    world.Press(ball(0, 0));
    world.MoveTo(ball(0, 1));
    world.MoveTo(ball(1, 1));
    world.MoveTo(ball(1, 2));
    ASSERT_EQ(trace().SelectedBoardItems.size(), 4u);
    EXPECT_EQ(trace().collectedBoardItem->amount, 16);
    world.MoveTo(ball(1, 1));  // back onto the second-to-last
    EXPECT_EQ(trace().SelectedBoardItems.size(), 3u);
    EXPECT_EQ(trace().collectedBoardItem->amount, 8);
    // Diagonally through the gap onto the first ball: an older one, so nothing happens.
    world.MoveTo(ball(0, 0));
    EXPECT_EQ(trace().SelectedBoardItems.size(), 3u);
    // The path is now (0,0), (0,1), (1,1), so (0,1) is the ball before the last and stepping on it
    // removes (1,1).
    world.MoveTo(ball(0, 1));  // the second-to-last again: one more step back
    EXPECT_EQ(trace().SelectedBoardItems.size(), 2u);
    world.Release();
    world.Step(1.5f);
    // The merge uses the path as it stands at release: two 4s ending at (0,1).
    EXPECT_EQ(value(0, 1), 8);
}

TEST_F(TraceTest, DiagonalAndUnequalNeighboursAreRefused) {
    Build();
    auto v = Checker(5);
    v[At(0, 0)] = 4;
    v[At(1, 1)] = 4;  // diagonal
    // This ball is next to the pressed one, so only its value can rule it out, just as only the
    // position rules out the other 4.
    v[At(0, 1)] = 8;  // double value
    PlayBoard(v);
    world.Press(ball(0, 0));
    world.MoveTo(ball(1, 1));
    world.MoveTo(ball(0, 1));
    EXPECT_EQ(trace().SelectedBoardItems.size(), 1u);
    // Read while the finger is still down, so the comparison covers whatever the release does.
    const auto before = Values();
    world.Release();
    world.Step(1.f);
    EXPECT_EQ(Values(), before);  // a single ball changes nothing
    EXPECT_TRUE(trace().lineRenderer->points.empty());
    EXPECT_TRUE(ui().NewGameButton->node()->activeSelf());
}

TEST_F(TraceTest, CoinsOnAMergedPathFlyToTheCoinButtonAndAreStored) {
    Build();
    auto v = Checker(5);
    // Only the two outer balls of the path carry a coin, so credit must rise by 2 and not by the
    // path's length of 3.
    v[At(2, 0)] = v[At(2, 1)] = v[At(2, 2)] = 16;
    std::vector<int> coins(25, 0);
    coins[At(2, 0)] = coins[At(2, 2)] = 1;
    FirebaseRemoteConfigController::SetInt("coin_frequency", 0);  // no new coin balls
    PlayBoard(v, coins);
    const int credit = data().credit();
    world.Drag({ball(2, 0), ball(2, 1), ball(2, 2)});
    world.Step(0.1f);
    // Credit is added when the coins arrive, not when the balls merge.
    EXPECT_EQ(data().credit(), credit);  // still flying
    world.Step(1.5f);
    EXPECT_EQ(data().credit(), credit + 2);
    EXPECT_EQ(PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>("CreditNew", -1), credit + 2);
    EXPECT_EQ(board().ShopButton->node()->Find("CreditText")->GetComponent<Text>()->text,
              std::to_string(credit + 2));
    // The flying copies must be gone once they have been paid out.
    EXPECT_EQ(world.runtime.FindDeep("coin(Clone)"), nullptr);
    const auto heard = world.SoundsHeard();
    // Both coins land together on the one effects source, so their sounds are one.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Sounds/getcoin"), 1);
}

TEST_F(TraceTest, FallKeepsColumnOrderAndRefillCountsCoinsInRowMajorOrder) {
    Build();
    auto v = Checker(5);
    v[At(0, 0)] = v[At(0, 1)] = 2;
    v[At(1, 0)] = 16;
    v[At(2, 0)] = 32;
    PlayBoard(v);
    // Set after the board is built, and the static counter put back to 0, so that only the refill
    // of this move is counted.
    FirebaseRemoteConfigController::SetInt("coin_frequency", 2);
    BoardManager::coinCounter = 0;
    world.Drag({ball(0, 1), ball(0, 0)});  // merges into [0, 0]; [0, 1] empties
    // The grid is consistent at once, while the balls still move.
    EXPECT_EQ(value(0, 0), 4);
    // Column 1 moves down by one: slot 0 now holds the ball from row 1, slot 3 the one from row 4,
    // and slot 4 a new ball.
    EXPECT_EQ(value(0, 1), v[At(1, 1)]);
    EXPECT_EQ(value(3, 1), v[At(4, 1)]);
    ASSERT_NE(board().ItemAt(4, 1), nullptr);
    EXPECT_FALSE(board().ItemAt(4, 1)->hasCoin);  // first new ball: counter 1
    world.Step(1.5f);
    // Column 0 lost no ball, since the merge ended there, so its 16 and 32 must not move.
    EXPECT_EQ(value(1, 0), 16);
    EXPECT_EQ(value(2, 0), 32);
    EXPECT_EQ(BoardManager::coinCounter, 1);
}

TEST_F(TraceTest, RefillRunsBottomSlotFirst) {
    Build();
    auto v = Checker(5);
    v[At(0, 0)] = v[At(0, 1)] = v[At(0, 2)] = 4;
    PlayBoard(v);
    FirebaseRemoteConfigController::SetInt("coin_frequency", 2);
    BoardManager::coinCounter = 0;
    world.Drag({ball(0, 0), ball(0, 1), ball(0, 2)});
    // Two new balls at the top of columns 0 and 1, created in row-major order: counters 1 and 2.
    ASSERT_NE(board().ItemAt(4, 0), nullptr);
    EXPECT_FALSE(board().ItemAt(4, 0)->hasCoin);
    // With a frequency of 2 the second new ball gets the coin; had column 1 been filled first, it
    // would be the ball in column 0.
    EXPECT_TRUE(board().ItemAt(4, 1)->hasCoin);
    world.Step(1.5f);
    // Columns 0 and 1 each lost their lowest ball, so slot r holds what was in row r + 1; column 2
    // keeps its place under the merged ball.
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(value(r, 0), v[At(r + 1, 0)]);
        EXPECT_EQ(value(r, 1), v[At(r + 1, 1)]);
    }
}

// One seed and the same drags give the same stored board.
std::string PlaySeeded(uint32_t seed) {
    // The fixture is used as a plain object to pass it a seed. It needs an empty TestBody to be
    // instantiable, and as gtest does not run it, SetUp and TearDown are not called.
    struct Run : BoardFixture {
        explicit Run(uint32_t s) : BoardFixture(s) {}
        void TestBody() override {}
        std::string Go() {
            Build();
            Play();
            for (int move = 0; move < 6; ++move) {
                // The moves come from the game's own hint search on the current grid, horizontal
                // pairs first, so they follow from the board alone; with no pair left the run ends
                // early.
                board::Grid g = board().Snapshot();
                board::Hint h = board::FindHorizontalHint(g);
                if (h.result != board::HintSearch::Found) h = board::FindVerticalHint(g);
                if (h.result != board::HintSearch::Found) break;
                world.Drag({ball(h.first.row, h.first.column), ball(h.second.row, h.second.column)});
                // The balls must settle before the next snapshot and before the last board is read
                // from storage.
                world.Step(1.5f);
            }
            return PlayerPrefs::GetString("PuzzleState5") + "|" + PlayerPrefs::GetString("PuzzleStateStar5") +
                   "|" + std::to_string(data().Score());
        }
    } run(seed);
    return run.Go();
}

TEST(TraceDeterminismTest, SameSeedSameDragsSameStoredBoard) {
    const std::string a = PlaySeeded(7);
    const std::string b = PlaySeeded(7);
    EXPECT_EQ(a, b);
    // Another seed must give another result, or equal strings would prove nothing about the seed.
    EXPECT_NE(a, PlaySeeded(8));
}

}  // namespace
}  // namespace vimo
