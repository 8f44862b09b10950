/*
 * Checks the search for a possible move in its two uses: the hint that pops a pair after idle
 * time, and the game-over check that ends a board without one. Boards are written out by hand with
 * row 0 at the bottom, and popping is recognised by the scale of a ball. Some tests wait for play
 * to start a search, others start its coroutine directly to skip the wait.
 */
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

using GameOverHintTest = BoardFixture;

// 4x4, no equal neighbours but equal diagonals.
const std::vector<int> kDiagonalsOnly = {2, 4, 2, 4, 4, 2, 4, 2, 2, 4, 2, 4, 4, 2, 4, 2};

// The margin of 0.01 keeps rounding in the scale from counting as a pop, and an empty slot counts
// as not popping.
bool Popping(BoardItem* b) { return b && b->node()->localScale.x > 1.01f; }

TEST_F(GameOverHintTest, HintPopsTheOnlyVerticalPairAfterEightIdleSeconds) {
    Build();
    world.Tap("_4X4Button");
    // Only pair: column 3, rows 1 and 2.
    PlayBoard({2, 4, 2, 4, 4, 2, 4, 8, 2, 4, 2, 8, 4, 2, 4, 2});
    EXPECT_EQ(data().gamestate(), GameState::Playing);
    // The hint clock has run since play started, 2.5 s ago.
    int frames = 0;
    // The limit of 600 frames ends the loop if no hint comes, and the time check below then
    // reports it.
    while (!Popping(board().ItemAt(1, 3)) && frames < 600) {
        world.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(2.5f + frames * World::kFrame, 8.f, 0.1f);
    // The two balls pop one after the other: the second is still at rest when the first starts,
    // and moving 0.2 s later.
    EXPECT_FALSE(Popping(board().ItemAt(2, 3)));
    world.Step(0.2f);
    EXPECT_TRUE(Popping(board().ItemAt(2, 3)));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_FALSE(Popping(board().ItemAt(r, c))) << r << "," << c;
}

// Row 0 holds two pairs, 8 8 and 16 16, and row 3 holds 32 32. The pair in row 3 has to win,
// starting with its left ball at (3, 1).
TEST_F(GameOverHintTest, HintShowsTheLeftPairOfTheHighestRow) {
    Build();
    world.Tap("_4X4Button");
    PlayBoard({8, 8, 16, 16, 2, 4, 2, 4, 4, 2, 4, 2, 2, 32, 32, 2});
    board().StartCoroutine(board().CheckForHint());
    world.Step(0.1f);
    EXPECT_TRUE(Popping(board().ItemAt(3, 1)));
    EXPECT_FALSE(Popping(board().ItemAt(0, 0)));
    EXPECT_FALSE(Popping(board().ItemAt(0, 2)));
}

// Entering and leaving a booster closes the strip, which runs the game-over check.
void CancelDelete(World& world) {
    world.Tap("DeleteButton");
    world.Tap("DeleteButton");
}

TEST_F(GameOverHintTest, NoEqualOrthogonalNeighboursEndTheGame) {
    Build();
    // Delete has to be unlocked for CancelDelete to enter its mode.
    PlayerPrefs::SetInt("CurrentLevel5", 2);
    std::vector<int> v;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) v.push_back((r + c) % 2 ? 2 : 4);
    PlayBoard(v);
    CancelDelete(world);
    world.Frames(2);
    EXPECT_EQ(data().gamestate(), GameState::Paused);
    EXPECT_TRUE(world.log.Contains("True game over"));
    // 20 pops 0.1 s apart, the rightmost column still, then the end-of-game panel.
    world.Step(0.05f);
    EXPECT_TRUE(Popping(board().ItemAt(0, 0)));
    // Five rows of four balls make the 20 pops. The last, at (4, 3), starts about 19 x 0.1 = 1.9 s
    // in, so it is caught at 1.95 s with the panel still closed.
    world.Step(1.9f);
    EXPECT_FALSE(ui().PauseMenu->activeSelf());
    EXPECT_TRUE(Popping(board().ItemAt(4, 3)));
    for (int r = 0; r < 5; ++r) EXPECT_FALSE(Popping(board().ItemAt(r, 4)));
    world.Step(0.2f);
    EXPECT_TRUE(ui().PauseMenu->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::PauseMenu);
    // Presses are ignored; Back goes home and closes the panel.
    world.Drag({ball(0, 0), ball(0, 1)});
    EXPECT_TRUE(trace().SelectedBoardItems.empty());
    world.Back();
    world.Step(0.5f);
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
    EXPECT_FALSE(ui().PauseMenu->activeSelf());
}

TEST_F(GameOverHintTest, GameOverWaitsForTheLevelFinishedPanel) {
    Build();
    world.Tap("_4X4Button");
    PlayerPrefs::SetInt("CurrentLevel4", 2);
    PlayBoard(kDiagonalsOnly);
    levels().OpenLevelFinisPopUp();
    board().StartCoroutine(board().CheckGameIsOver());
    world.Step(2.f);
    EXPECT_EQ(data().gamestate(), GameState::Paused);
    EXPECT_FALSE(Popping(board().ItemAt(0, 0)));
    world.Tap("GoButton");
    world.Step(0.5f);
    // How far the row has got depends on when the panel finished closing, so a pop on one of the
    // first three balls is enough.
    EXPECT_TRUE(Popping(board().ItemAt(0, 0)) || Popping(board().ItemAt(0, 1)) ||
                Popping(board().ItemAt(0, 2)));
    world.Step(1.2f);
    EXPECT_TRUE(ui().PauseMenu->activeSelf());
}

TEST_F(GameOverHintTest, AnEmptySlotEndsBothSearchesSilently) {
    Build();
    world.Tap("_4X4Button");
    PlayBoard(kDiagonalsOnly);
    // A slot emptied by a move whose fall has not run yet.
    const int32_t gone = board().puzzle().grid.at(1, 1);
    // The board has no equal neighbours and would count as lost if it were full. The 0 must make
    // both searches give up instead of judging a half-moved board.
    board().puzzle().grid.at(1, 1) = 0;
    board().StartCoroutine(board().CheckGameIsOver());
    board().StartCoroutine(board().CheckForHint());
    world.Step(1.f);
    EXPECT_EQ(data().gamestate(), GameState::Playing);
    EXPECT_FALSE(world.log.Contains("True game over"));
    board().puzzle().grid.at(1, 1) = gone;
}

}  // namespace
}  // namespace vimo
