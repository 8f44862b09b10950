// The puzzle state is the board and the game's numbers: after every kind of move the stored board
// is the state, each ball on screen shows the value and coin of its slot in the state, and what the
// heads-up display reads (score, high score, credit, level, the bar's points) is the state's and is
// what the store holds.
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/rules/BoardRules.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

class StateViewTest;
struct Move {
    const char* name;
    void (*act)(StateViewTest&);
    // What the game's numbers are once the move has ended: the score, the credit before a booster's
    // price (the coins the move collected counted in), the booster charged, and the level.
    int32_t score, credit;
    std::optional<BoosterButtons> charged;
    int32_t level;
};

class StateViewTest : public BoardFixture, public ::testing::WithParamInterface<Move> {
  public:
    using BoardFixture::ball;
    using BoardFixture::world;
    // Pairs the moves can take: two 512s in the top row, 4s for the Merge booster, and coins on
    // some of them so that coins are collected, moved and lost.
    static std::vector<int> SavedValues() {
        auto v = Checker();
        v[At(4, 0)] = v[At(4, 1)] = 512;
        v[At(0, 0)] = v[At(2, 2)] = v[At(3, 0)] = 4;
        return v;
    }
    static std::vector<int> Coins() {
        std::vector<int> coins(25, 0);
        coins[At(4, 0)] = coins[At(2, 2)] = coins[At(1, 3)] = coins[At(0, 2)] = 1;
        return coins;
    }
    // A saved game at a level where every booster is open, with coins to pay for it.
    void Resume() {
        PlayerPrefs::SetInt("CurrentLevel5", 60);
        PlayBoard(SavedValues(), Coins());
        data().credit(1000);
    }
    void Booster(const char* button, int r, int c) {
        Resume();
        world.Tap(button);
        world.Tap(ball(r, c));
    }
};

TEST_P(StateViewTest, TheStoredBoardAndTheBallsAreTheState) {
    Build();
    GetParam().act(*this);
    world.Step(3.f);
    world.ReopenPrefs();

    const rules::Puzzle& state = board().puzzle();
    ASSERT_EQ(state.side(), 5);
    const auto values = board::ParseSavedList(PlayerPrefs::GetString("PuzzleState5")).values;
    const auto coins = board::ParseSavedList(PlayerPrefs::GetString("PuzzleStateStar5")).values;
    ASSERT_EQ(values.size(), 25u);
    ASSERT_EQ(coins.size(), 25u);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            SCOPED_TRACE(std::to_string(r) + "," + std::to_string(c));
            const board::Slot s{r, c};
            EXPECT_GT(state.value(s), 0) << "a board at rest is full";
            EXPECT_EQ(values[At(r, c)], state.value(s));
            EXPECT_EQ(coins[At(r, c)] != 0, state.coin(s));
            const BoardItem* item = board().ItemAt(r, c);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->amount, state.value(s));
            EXPECT_EQ(item->hasCoin, state.coin(s));
            EXPECT_EQ(item->row, r);
            EXPECT_EQ(item->column, c);
            const Vec2 at = item->node()->localPosition().xy(), slot = board().SlotPosition(r, c);
            EXPECT_NEAR(at.x, slot.x, 0.01f);
            EXPECT_NEAR(at.y, slot.y, 0.01f);
        }
    // Exactly the balls of the state stand on the board: none left over from a move.
    int shown = 0;
    for (int i = 0; i < board().BoardPanel->childCount(); ++i)
        shown += board().BoardPanel->GetChild(i)->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 25);
}

int32_t Stored(const std::string& key) { return PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>(key, -1); }

TEST_P(StateViewTest, TheNumbersShownAndStoredAreTheState) {
    Build();
    const Move& move = GetParam();
    move.act(*this);
    world.Step(3.f);  // every coin has landed and the level-up bursts are over
    world.ReopenPrefs();

    const rules::Puzzle& state = board().puzzle();
    const int32_t price = move.charged ? GameDataController::BoosterOf(*move.charged).price : 0;
    EXPECT_EQ(state.score, move.score);
    EXPECT_EQ(state.credit, move.credit - price);
    EXPECT_EQ(state.level.level, move.level);
    EXPECT_EQ(state.highScore, move.score);  // no best was stored before

    // What the heads-up display reads.
    EXPECT_EQ(data().Score(), state.score);
    EXPECT_EQ(data().HighScore(), state.highScore);
    EXPECT_EQ(data().credit(), state.credit);
    EXPECT_EQ(levels().CurrentLevel(), state.level.level);
    EXPECT_EQ(levels().NextLevel, state.level.level + 1);
    EXPECT_FLOAT_EQ(levels().MergeCount, state.level.points);
    EXPECT_EQ(ui().creditText->text, std::to_string(state.credit));
    EXPECT_EQ(levels().CurrentLevelText->text, std::to_string(state.level.level));
    EXPECT_NEAR(levels().levelslider->value(), state.level.points / state.level.threshold, 1e-6);

    // What the store holds, read back from the file.
    EXPECT_EQ(Stored("ScoreNew5"), state.score);
    EXPECT_EQ(Stored("HighScoreNew5"), state.highScore);
    EXPECT_EQ(Stored("CreditNew"), state.credit);
    // Level and bar as a reopened game reads them (an absent entry is level 1 and an empty bar).
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel5", 1), state.level.level);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MergeCount5", 0), state.level.points);
}

using StateSizeTest = BoardFixture;

// Each board size keeps its own score, best, level and bar: playing one size, switching and coming
// back finds that size's numbers in the state and in what the heads-up display reads.
TEST_F(StateSizeTest, EachBoardSizeKeepsItsOwnNumbersAcrossASwitch) {
    Build();
    auto five = Checker(5), four = Checker(4);
    // The top row's pair is merged; the bottom row's keeps a move on the board afterwards.
    five[At(4, 0)] = five[At(4, 1)] = 512;
    four[At(3, 0, 4)] = four[At(3, 1, 4)] = 8;
    five[At(0, 0)] = five[At(0, 1)] = four[At(0, 0, 4)] = four[At(0, 1, 4)] = 4;
    StoreBoard(5, five);
    StoreBoard(4, four);
    PlayerPrefs::SetInt("CurrentLevel5", 7);
    PlayerPrefs::SetInt("CurrentLevel4", 3);
    struct Visit {
        int side;
        bool merge;  // the top row's pair merged in this visit
        int32_t score, level;
        float points;
    } visits[] = {
        {5, true, 1024, 7, 1.4f},
        {4, true, 16, 3, 1.5f},
        {5, false, 1024, 7, 1.4f},
        {4, false, 16, 3, 1.5f},
    };
    for (const Visit& v : visits) {
        SCOPED_TRACE(std::to_string(v.side) + (v.merge ? " merging" : " back"));
        if (board().row != v.side) world.Tap(v.side == 4 ? "_4X4Button" : "_5X5Button");
        Play();
        ASSERT_EQ(board().row, v.side);
        if (v.merge) {
            world.Drag({ball(v.side - 1, 0), ball(v.side - 1, 1)});
            world.Step(2.5f);
        }
        const rules::Puzzle& state = board().puzzle();
        EXPECT_EQ(state.score, v.score);
        EXPECT_EQ(state.level.level, v.level);
        EXPECT_FLOAT_EQ(state.level.points, v.points);
        EXPECT_EQ(data().Score(), v.score);
        EXPECT_EQ(data().HighScore(), v.score);
        EXPECT_EQ(levels().CurrentLevel(), v.level);
        EXPECT_FLOAT_EQ(levels().MergeCount, v.points);
        world.Tap("HomeButton");
        world.Step(1.f);
    }
    world.ReopenPrefs();
    EXPECT_EQ(Stored("ScoreNew5"), 1024);
    EXPECT_EQ(Stored("HighScoreNew5"), 1024);
    EXPECT_EQ(Stored("ScoreNew4"), 16);
    EXPECT_EQ(Stored("HighScoreNew4"), 16);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel5"), 7);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel4"), 3);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MergeCount5"), 1.4f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MergeCount4"), 1.5f);
}

// Resume() stores no score and sets the credit to 1000 at level 60; the path and the Merge booster
// each collect one coin (on 512 at [4, 0] and on the tapped 4); the deleted ball's coin is lost.
const Move kMoves[] = {
    {"NewGame", [](StateViewTest& t) { t.world.Tap("MainMenuPlayButton"); }, 0, 200, std::nullopt, 1},
    {"Resume", [](StateViewTest& t) { t.Resume(); }, 0, 1000, std::nullopt, 60},
    {"TracedPathFallAndRefill",
     [](StateViewTest& t) {
         t.Resume();
         t.world.Drag({t.ball(4, 0), t.ball(4, 1)});
     },
     1024, 1001, std::nullopt, 60},
    {"LevelUp",
     [](StateViewTest& t) {
         PlayerPrefs::SetFloat("MergeCount5", 59.f);
         t.Resume();
         t.world.Drag({t.ball(4, 0), t.ball(4, 1)});
         t.world.Step(1.5f);
         t.world.Tap("GoButton");
     },
     1024, 1001, std::nullopt, 61},
    {"Shuffle", [](StateViewTest& t) { t.Booster("ShuffleButton", 3, 3); }, 0, 1000, BoosterButtons::Shuffle,
     60},
    {"Delete", [](StateViewTest& t) { t.Booster("DeleteButton", 2, 2); }, 0, 1000, BoosterButtons::Delete,
     60},
    {"Merge", [](StateViewTest& t) { t.Booster("MergeButton", 2, 2); }, 8, 1001, BoosterButtons::Merge, 60},
    {"Swap",
     [](StateViewTest& t) {
         t.Resume();
         t.world.Tap("SwapButton");
         t.world.Drag({t.ball(1, 3), t.ball(1, 4)});
     },
     0, 1000, BoosterButtons::Swap, 60},
};

INSTANTIATE_TEST_SUITE_P(EveryMove, StateViewTest, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<Move>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vimo
