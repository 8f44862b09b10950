// A move reaches the store in one piece, and a booster's move runs once however often it is tapped.
#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/services/PreferenceFile.h"
#include "engine/services/SqlitePreferenceStore.h"
#include "game/rules/BoardRules.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

// Everything of the game a move writes, as it stands in the file.
struct StoredGame {
    // Both lists stay in their stored text form, so two games differ as soon as one slot, one coin
    // or the format itself differs.
    std::string values, coins;
    int32_t score = 0, highScore = 0, credit = 0, level = 0;
    float mergeCount = 0;
    // Compares the float exactly as well: the bar's points have to come back from the file as the
    // same value the game holds in memory.
    bool operator==(const StoredGame&) const = default;
};

// Used for failure messages alone; without it GoogleTest would print a StoredGame as raw bytes.
std::string Describe(const StoredGame& g) {
    return "board " + g.values + " coins " + g.coins + " score " + std::to_string(g.score) + " best " +
           std::to_string(g.highScore) + " credit " + std::to_string(g.credit) + " level " +
           std::to_string(g.level) + " points " + std::to_string(g.mergeCount);
}

// Holds two views of one game: InFile() reads what is on disk, InMemory() what the running
// controllers hold. Start() has to run before either, because both expect a resumed 5x5 board. The
// keys end in 5 for that reason, so another board size would need other keys.
class MoveCommitTest : public BoardFixture {
  public:
    // Makes the fixture's ball() public, since the lambdas in the case table are not members and
    // could not call it otherwise.
    Node* Ball(int r, int c) { return ball(r, c); }

  protected:
    // A saved 5x5 game at `level` with `credit` coins, everything flushed to the file.
    void Start(int level, int credit, const std::vector<int>& v, const std::vector<int>& coins = {}) {
        // The level is written before PlayBoard() resumes the game, while the credit goes through
        // the running controller afterwards. The closing Save() turns this into the state InFile()
        // reports as the one before the move.
        Build();
        PlayerPrefs::SetInt("CurrentLevel5", level);
        FirebaseRemoteConfigController::SetInt("coin_frequency", 0);
        PlayBoard(v, coins);
        data().credit(credit);
        PlayerPrefs::Save();
    }

    // What a kill now would leave: the file as the last finished save wrote it, read beside the
    // running store without touching it.
    StoredGame InFile() {
        // A cast to a reference throws std::bad_cast when the world runs on another kind of store,
        // so a wrong setup stops here instead of comparing meaningless data.
        auto& live = dynamic_cast<SqlitePreferenceStore&>(world.prefs());
        // Lets the running store finish its queued work first, so the result does not depend on
        // how far a background save has got.
        live.WaitIdle();
        SqliteStoreOptions readOnly;
        readOnly.readOnly = true;
        SqlitePreferenceStore file(PreferenceFilePath(world.dataDir), readOnly);
        // PlayerPrefs reads through the registered service, so registering the second store
        // redirects the reads below to the file. The live store must be registered again before
        // this function returns, because `file` is destroyed then.
        world.runtime.SetService<PreferenceStore>(&file);
        StoredGame g;
        g.values = PlayerPrefs::GetString("PuzzleState5");
        g.coins = PlayerPrefs::GetString("PuzzleStateStar5");
        // The default of -1 marks an absent entry, which would otherwise look like a real score or
        // credit of 0.
        g.score = PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>("ScoreNew5", -1);
        g.highScore = PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>("HighScoreNew5", -1);
        g.credit = PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>("CreditNew", -1);
        g.level = PlayerPrefs::GetInt("CurrentLevel5", -1);
        g.mergeCount = PlayerPrefs::GetFloat("MergeCount5", -1);
        world.runtime.SetService<PreferenceStore>(&live);
        return g;
    }

    // The game as it is held in memory once the move has ended (the coins shown included).
    StoredGame InMemory() {
        StoredGame g;
        std::vector<int32_t> values;
        std::vector<uint8_t> coins;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                // Row by row from row 0, the order of the stored text. The board must be full and
                // at rest, since ItemAt() is dereferenced for every slot.
                values.push_back(value(r, c));
                coins.push_back(board().ItemAt(r, c)->hasCoin ? 1 : 0);
            }
        g.values = board::BoardValuesText(values);
        g.coins = board::BoardFlagsText(coins);
        g.score = data().Score();
        g.highScore = data().HighScore();
        g.credit = data().credit();
        g.level = levels().CurrentLevel();
        g.mergeCount = levels().MergeCount;
        return g;
    }
};

// A board whose only pairs are what a case writes into it, plus a pair of 512 in the top row that
// keeps the game going after the move.
std::vector<int> Playable() {
    // Row 4 is the top row. A case that overwrites [4, 0] or [4, 1] takes away the spare pair, and
    // the game may then end after its move.
    auto v = BoardFixture::Checker();
    v[BoardFixture::At(4, 0)] = v[BoardFixture::At(4, 1)] = 512;
    return v;
}

struct MoveCase {
    const char* name;
    int level, credit;
    // Edits the values and coins before the game is saved; `play` then does the taps or the drag
    // on the resumed board.
    std::function<void(std::vector<int>&, std::vector<int>&)> board;
    std::function<void(MoveCommitTest&, World&)> play;
};

class KillDuringAMove : public MoveCommitTest, public ::testing::WithParamInterface<MoveCase> {};

// Takes the file once before the move, once per frame for 180 frames and once at the end. Each
// sample must equal the first or the last picture in full: a new score beside the old board, or a
// charged credit beside an unmoved ball, matches neither and fails with its frame number.
TEST_P(KillDuringAMove, LeavesTheGameFromOneSideOfTheMove) {
    const MoveCase& c = GetParam();
    auto v = Playable();
    std::vector<int> coins(25, 0);
    c.board(v, coins);
    Start(c.level, c.credit, v, coins);
    const StoredGame before = InFile();
    // Shows that the read really found the saved game; an absent credit would give -1 here.
    ASSERT_EQ(before.credit, c.credit);
    c.play(*this, world);
    std::vector<StoredGame> seen;
    for (int frame = 0; frame < 180; ++frame) {
        // Sampled before the frame is advanced, so the first entry is the file right after the
        // player's input.
        seen.push_back(InFile());
        world.Frames(1);
    }
    const StoredGame after = InFile();
    // Without this check a move that is never saved would pass, because every sample would equal
    // `before`.
    ASSERT_NE(after, before) << "the move was never stored";
    EXPECT_EQ(after, InMemory()) << Describe(after) << "\n" << Describe(InMemory());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i] == before || seen[i] == after)
            << "frame " << i << ": " << Describe(seen[i]) << "\nbefore " << Describe(before) << "\nafter  "
            << Describe(after);
}

using T = MoveCommitTest;
INSTANTIATE_TEST_SUITE_P(
    Moves, KillDuringAMove,
    ::testing::Values(MoveCase{"TracedMergeWithACoin", 1, 100,
                               [](auto& v, auto& coins) {
                                   // Three equal balls side by side in the bottom row, traced from
                                   // left to right; the coin lies on the middle one, so board,
                                   // coins and score change in one move.
                                   v[BoardFixture::At(0, 0)] = v[BoardFixture::At(0, 1)] =
                                       v[BoardFixture::At(0, 2)] = 4;
                                   coins[BoardFixture::At(0, 1)] = 1;
                               },
                               [](T& t, World& w) {
                                   w.Drag({t.Ball(0, 0), t.Ball(0, 1), t.Ball(0, 2)});
                               }},
                      MoveCase{"Shuffle", 20, 300,
                               [](auto&, auto& coins) { coins[BoardFixture::At(2, 2)] = 1; },
                               [](T& t, World& w) {
                                   w.Tap("ShuffleButton");
                                   w.Tap(t.Ball(2, 2));
                               }},
                      MoveCase{"Swap", 6, 300,
                               [](auto& v, auto&) {
                                   // Two different values, so the exchange shows in the board
                                   // text: 2,8 at the start of the row becomes 8,2.
                                   v[BoardFixture::At(0, 0)] = 2;
                                   v[BoardFixture::At(0, 1)] = 8;
                               },
                               [](T& t, World& w) {
                                   w.Tap("SwapButton");
                                   w.Drag({t.Ball(0, 0), t.Ball(0, 1)});
                               }},
                      MoveCase{"Delete", 2, 300, [](auto&, auto&) {},
                               [](T& t, World& w) {
                                   w.Tap("DeleteButton");
                                   w.Tap(t.Ball(1, 2));
                               }},
                      MoveCase{"MergeBoosterWithACoin", 50, 300,
                               [](auto& v, auto& coins) {
                                   // The three 4s do not touch each other, so a traced path could
                                   // not join them. The coin lies on a ball other than the tapped
                                   // one.
                                   v[BoardFixture::At(0, 0)] = v[BoardFixture::At(2, 2)] =
                                       v[BoardFixture::At(3, 0)] = 4;
                                   coins[BoardFixture::At(0, 0)] = 1;
                               },
                               [](T& t, World& w) {
                                   w.Tap("MergeButton");
                                   w.Tap(t.Ball(2, 2));
                               }}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(MoveCommitTest, TappingABallTwiceWhileItShrinksDeletesOneBallAndChargesOnce) {
    // One deletion costs 50 here, so 120 would pay for two. A second charge would therefore leave
    // 20 instead of being refused for lack of credit.
    Start(2, 120, Playable());
    const auto before = Values();
    world.Tap("DeleteButton");
    // The node is kept because ball(1, 2) looks the slot up anew and may find another ball once
    // the move has begun.
    Node* shrinking = ball(1, 2);
    world.Tap(shrinking);
    world.Step(0.1f);
    world.Tap(shrinking);  // the same ball, still shrinking
    world.Step(0.1f);
    world.Tap(ball(2, 2));  // another ball while the first one's move runs
    world.Step(2.f);
    EXPECT_EQ(data().credit(), 70);
    EXPECT_EQ(data().gamestate(), GameState::Playing);
    // Every ball above the hole drops by one row: [1, 2] now holds what was in [2, 2], and so on
    // up to [3, 2]. A second deletion in this column would break the pattern. Row 4 is left out,
    // as its new ball has no value known beforehand.
    for (int r = 1; r < 4; ++r) EXPECT_EQ(value(r, 2), before[At(r + 1, 2)]) << r;
    EXPECT_EQ(value(0, 2), before[At(0, 2)]);
    EXPECT_EQ(FirebaseController::CountOf("c_booster_delete"), 1);
}

TEST_F(MoveCommitTest, ASecondTapDuringTheMergeBoosterNeitherTracesNorMergesAgain) {
    auto v = Playable();
    // Four 4s make exactly 16, which is both the value left in the tapped slot and the gain in
    // score.
    v[At(0, 0)] = v[At(2, 2)] = v[At(4, 4)] = v[At(3, 0)] = 4;
    Start(50, 400, v);
    const int score = data().Score();
    const int price = FirebaseRemoteConfigController::MergeCost();
    world.Tap("MergeButton");
    world.Tap(ball(2, 2));
    world.Step(0.1f);
    world.Tap(ball(2, 2));
    world.Step(3.f);
    EXPECT_EQ(data().Score(), score + 16);
    EXPECT_EQ(data().credit(), 400 - price);
    // The booster adds nothing to the level bar, unlike a traced path.
    EXPECT_EQ(levels().MergeCount, 0);
    EXPECT_EQ(value(2, 2), 16);
    EXPECT_EQ(data().gamestate(), GameState::Playing);
    EXPECT_EQ(FirebaseController::CountOf("c_booster_merge"), 1);
}

struct EndingCase {
    const char* name;
    int level;
    int tappedRow, tappedColumn;
    const char* button;
};

class BoosterEndsTheGame : public MoveCommitTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(BoosterEndsTheGame, OpensTheEndOfGamePanelOnce) {
    // A board without a pair: after the booster no move is left (a new ball is a 2, 4 or 8 among
    // 64s and 128s; the merged 1024s become one 2048 in the top row).
    const EndingCase& c = GetParam();
    auto v = Checker();
    // The two 1024s have a ball between them, so they are no pair for a path, but the Merge
    // booster can still join them.
    v[At(4, 0)] = v[At(4, 2)] = 1024;
    Start(c.level, 1000, v);
    world.Tap(c.button);
    world.Tap(ball(c.tappedRow, c.tappedColumn));
    const auto swipes = [&] {
        // The list is held in a local so that begin() and end() belong to the same container.
        const auto heard = world.SoundsHeard();
        return std::count(heard.begin(), heard.end(), "Sounds/swipeMenu");
    };
    // Counted after both taps, so sounds made on the way here do not enter the difference below.
    const auto before = swipes();
    world.Step(6.f);
    EXPECT_TRUE(ui().PauseMenu->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::PauseMenu);
    // The panel slides in once.
    EXPECT_EQ(swipes() - before, 1);
}

// Both taps are in the top row. For Delete no ball stands above [4, 3] to fall into the hole, so
// the new ball alone decides whether a pair appears.
INSTANTIATE_TEST_SUITE_P(Boosters, BoosterEndsTheGame,
                         ::testing::Values(EndingCase{"Delete", 2, 4, 3, "DeleteButton"},
                                           EndingCase{"Merge", 50, 4, 2, "MergeButton"}),
                         [](const ::testing::TestParamInfo<EndingCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MoveCommitTest, AScorePastTheLargestIntegerIsHeldThereAndStored) {
    auto v = Playable();
    // Merging two balls of the largest value leaves that same value, so the ball is capped as well
    // as the score.
    v[At(0, 0)] = v[At(0, 1)] = board::kLargestValue;
    Build();
    // Five below the limit, so whatever this merge adds is too much. Both numbers are written
    // before PlayBoard() so that the resumed game starts from them.
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(std::numeric_limits<int32_t>::max() - 5, "ScoreNew5");
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(std::numeric_limits<int32_t>::max() - 5,
                                                     "HighScoreNew5");
    PlayBoard(v);
    world.Drag({ball(0, 0), ball(0, 1)});
    world.Step(2.f);
    EXPECT_EQ(value(0, 1), board::kLargestValue);
    EXPECT_EQ(data().Score(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(data().HighScore(), std::numeric_limits<int32_t>::max());
    // Reopens the store, so the capped score is read from the file and not from memory.
    world.ReopenPrefs();
    EXPECT_EQ(PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>("ScoreNew5", 0),
              std::numeric_limits<int32_t>::max());
}

TEST_F(MoveCommitTest, ANegativeStoredCreditIsReadAsNoneWithOneLogLine) {
    // Stored before Build(), so the controllers meet the bad value when they start.
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(-40, "CreditNew");
    Build();
    EXPECT_EQ(data().credit(), 0);
    EXPECT_EQ(world.log.Count("stored CreditNew -40 is out of range"), 1);
    world.ReopenPrefs();
    // The default of -1 tells a corrected entry from an absent one: the 0 must really have been
    // written over the -40.
    EXPECT_EQ(PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>("CreditNew", -1), 0);
}

}  // namespace
}  // namespace vimo
