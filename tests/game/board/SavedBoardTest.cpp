/*
 * Checks how a board travels between the store and the screen. The tests write entries under keys
 * that end in the board size, resume or restart the game through its buttons, and then compare the
 * balls, the controllers' numbers and the entries themselves. Stored boards have to be in place
 * before the play button is tapped, because resuming reads them at that point. Time is stepped by
 * hand, which lets a test look at the game halfway through a restore or a restart.
 */
#include "libs/storage/PlayerPrefsExtensions.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

using SavedBoardTest = BoardFixture;

TEST_F(SavedBoardTest, AResumedBoardIsStoredInRowMajorOrderWithItsCoins) {
    Build();
    world.Tap("_4X4Button");
    std::vector<int> v(16, 2);
    // Slots 1 and 3 are both in row 0. Written column by column, the text would begin 2,2,2,2,4
    // instead of 2,4,2,8.
    v[1] = 4;
    v[3] = 8;
    std::vector<int> coins(16, 0);
    coins[1] = 1;
    PlayBoard(v, coins);
    EXPECT_EQ(board().row, 4);
    EXPECT_EQ(Values(), v);
    EXPECT_TRUE(board().ItemAt(0, 1)->hasCoin);
    EXPECT_TRUE(board().ItemAt(0, 1)->coin->activeSelf());
    // Saves explicitly, so the texts below come from the board in memory and not from what
    // PlayBoard() stored.
    board().SavePuzzleState();
    const std::string values = PlayerPrefs::GetString("PuzzleState4"),
                      flags = PlayerPrefs::GetString("PuzzleStateStar4");
    EXPECT_EQ(values.substr(0, 10), "2,4,2,8,2,");
    EXPECT_EQ(flags.substr(0, 10), "0,1,0,0,0,");
    EXPECT_EQ(std::count(values.begin(), values.end(), ','), 16);
    // Sixteen flags of one digit and one comma each; the last entry has its comma too.
    EXPECT_EQ(flags.size(), 32u);
}

TEST_F(SavedBoardTest, TheRestoreBuildsOneRowEveryTenthOfASecond) {
    Build();
    StoreBoard(5, Checker());
    world.Tap("MainMenuPlayButton");
    world.Frames(1);
    // The first row is complete after one frame, while the second has not been started.
    EXPECT_NE(board().ItemAt(0, 4), nullptr);
    EXPECT_EQ(board().ItemAt(1, 0), nullptr);
    world.Step(0.1f);
    EXPECT_NE(board().ItemAt(1, 0), nullptr);
    // Row 4 is due 0.4 seconds after row 0, so 0.6 seconds in all leave time for the rest of the
    // board and for play to begin.
    world.Step(0.5f);
    EXPECT_EQ(Values(), Checker());
    EXPECT_EQ(data().gamestate(), GameState::Playing);
}

TEST_F(SavedBoardTest, OlderUnsuffixedEntriesBecomeTheSavedGameOfTheSelectedSize) {
    auto v = Checker();
    std::string text, flags;
    // Two appends joined by the comma operator: each value adds one entry to both texts, which
    // keeps them the same length.
    for (int x : v) text += std::to_string(x) + ",", flags += "0,";
    PlayerPrefs::SetString("PuzzleState", text);
    PlayerPrefs::SetString("PuzzleStateStar", flags);
    PlayerPrefs::SetInt("BaseofCostInGame", 17);
    // Built after the old entries are written, so they are found at the start. They must move to
    // the keys of size 5 and be removed, or a later start would find them again.
    Build();
    Play();
    EXPECT_FALSE(PlayerPrefs::HasKey("PuzzleState"));
    EXPECT_FALSE(PlayerPrefs::HasKey("PuzzleStateStar"));
    EXPECT_FALSE(PlayerPrefs::HasKey("BaseofCostInGame"));
    EXPECT_EQ(PlayerPrefs::GetInt("BaseofCostInGame5"), 17);
    EXPECT_EQ(PlayerPrefs::GetString("PuzzleState5"), text);
    EXPECT_EQ(Values(), v);
}

TEST_F(SavedBoardTest, ABrokenSavedBoardStartsANewGameAndLosesNothingElse) {
    const std::string good = [] {
        std::string s;
        for (int i = 0; i < 25; ++i) s += "2,";
        return s;
    }();
    const std::string goodFlags = [] {
        std::string s;
        for (int i = 0; i < 25; ++i) s += "0,";
        return s;
    }();
    struct Case {
        const char* what;
        std::string values, flags;
    };
    // Every row breaks a single rule and is otherwise a full 25 entries. For example, substr(6)
    // drops three "2," entries, which "2,4,x," replaces. In the last row the values are fine, yet
    // the short flags are enough to reject the whole board.
    const Case cases[] = {
        {"too few entries", "2,4,8,", goodFlags},
        {"too many entries", good + "2,", goodFlags},
        {"a non-number", "2,4,x," + good.substr(6), goodFlags},
        {"no power of two", "6," + good.substr(2), goodFlags},
        {"flags of the wrong length", good, "0,1,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world per case, so neither the log count nor the stored entries carry over from
        // the case before.
        World w;
        PlayerPrefs::SetString("PuzzleState5", c.values);
        PlayerPrefs::SetString("PuzzleStateStar5", c.flags);
        PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(500, "HighScoreNew5");
        PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(123, "CreditNew");
        BoardSceneBuilder::BuildPersistent(w.runtime);
        BoardSceneBuilder::BuildMain(w.runtime, w.canvas());
        w.Frames(2);
        w.Tap("MainMenuPlayButton");
        w.Step(2.5f);
        EXPECT_EQ(w.log.Count("error while parsing gamestate :"), 1);
        auto* b = BoardManager::instance.get();
        // A full grid shows that a new game was dealt after the rejected one.
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < 5; ++col) ASSERT_NE(b->ItemAt(r, col), nullptr);
        EXPECT_NE(PlayerPrefs::GetString("PuzzleState5"), c.values);
        EXPECT_EQ(GameDataController::instance->credit(), 123);
        EXPECT_EQ(GameDataController::instance->HighScore(), 500);
    }
}

TEST_F(SavedBoardTest, ANewGameResetsTheStoredGameBeforeTheNewBoardIsSaved) {
    Build();
    PlayerPrefs::SetInt("CurrentLevel5", 4);
    PlayerPrefs::SetFloat("MergeCount5", 12.5f);
    PlayBoard(Checker());
    // With no best stored, 900 also becomes the high score, which has to survive the restart while
    // the score does not.
    data().Score(900);
    world.Tap("NewGameButton");
    world.Step(0.5f);
    world.Tap("YesButton");
    world.Step(0.5f);
    EXPECT_EQ(PlayerPrefs::GetString("PuzzleState5", "x"), "");
    EXPECT_EQ(PlayerPrefs::GetString("PuzzleStateStar5", "x"), "");
    // The default of -1 would show if the entry had been removed instead of set to 0.
    EXPECT_EQ(PlayerPrefs::GetFloat("MergeCount5", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel5"), 1);
    EXPECT_EQ(data().Score(), 0);
    EXPECT_EQ(data().HighScore(), 900);
    EXPECT_EQ(FirebaseController::CountOf("ce_restart_game_click"), 1);
    // The event carries level 4, so it has to be sent before the level goes back to 1.
    EXPECT_EQ(FirebaseController::CountOf("c_game_restart_5x5_yes_level_004"), 1);
    world.Step(1.f);
    // A second later the new board is stored, 25 entries with a comma each. The checks above fall
    // in the gap between the reset and this save.
    const std::string saved = PlayerPrefs::GetString("PuzzleState5");
    EXPECT_EQ(std::count(saved.begin(), saved.end(), ','), 25);
}

TEST_F(SavedBoardTest, EachSizeContinuesItsOwnGame) {
    Build();
    // Every number differs between the two sizes, so a value read under the wrong key cannot pass
    // by chance.
    PlayerPrefs::SetInt("CurrentLevel5", 3);
    PlayerPrefs::SetInt("CurrentLevel4", 7);
    PlayerPrefs::SetFloat("MergeCount5", 3.5f);
    PlayerPrefs::SetFloat("MergeCount4", 7.5f);
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(555, "ScoreNew5");
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(444, "ScoreNew4");
    StoreBoard(4, Checker(4));
    PlayBoard(Checker(5));
    EXPECT_EQ(levels().CurrentLevel(), 3);
    EXPECT_FLOAT_EQ(levels().MergeCount, 3.5f);
    EXPECT_EQ(data().Score(), 555);
    // The 4x4 game is opened in the same run, so the numbers of the 5x5 game must be replaced in
    // memory and not just read at the start.
    world.Tap("HomeButton");
    world.Step(1.f);
    world.Tap("_4X4Button");
    Play();
    EXPECT_EQ(board().row, 4);
    EXPECT_EQ(Values(), Checker(4));
    EXPECT_EQ(levels().CurrentLevel(), 7);
    EXPECT_FLOAT_EQ(levels().MergeCount, 7.5f);
    EXPECT_EQ(data().Score(), 444);
    EXPECT_EQ(FirebaseController::CountOf("ce_play_game_size_4"), 1);
}

}  // namespace
}  // namespace vimo
