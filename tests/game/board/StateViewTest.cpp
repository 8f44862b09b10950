// The puzzle state is the board: after every kind of move the stored board is the state and each
// ball on screen shows the value and coin of its slot in the state.
#include <string>
#include <vector>

#include "game/rules/BoardRules.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

class StateViewTest;
struct Move {
    const char* name;
    void (*act)(StateViewTest&);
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

const Move kMoves[] = {
    {"NewGame", [](StateViewTest& t) { t.world.Tap("MainMenuPlayButton"); }},
    {"Resume", [](StateViewTest& t) { t.Resume(); }},
    {"TracedPathFallAndRefill",
     [](StateViewTest& t) {
         t.Resume();
         t.world.Drag({t.ball(4, 0), t.ball(4, 1)});
     }},
    {"LevelUp",
     [](StateViewTest& t) {
         PlayerPrefs::SetFloat("MergeCount5", 59.f);
         t.Resume();
         t.world.Drag({t.ball(4, 0), t.ball(4, 1)});
         t.world.Step(1.5f);
         t.world.Tap("GoButton");
     }},
    {"Shuffle", [](StateViewTest& t) { t.Booster("ShuffleButton", 3, 3); }},
    {"Delete", [](StateViewTest& t) { t.Booster("DeleteButton", 2, 2); }},
    {"Merge", [](StateViewTest& t) { t.Booster("MergeButton", 2, 2); }},
    {"Swap",
     [](StateViewTest& t) {
         t.Resume();
         t.world.Tap("SwapButton");
         t.world.Drag({t.ball(1, 3), t.ball(1, 4)});
     }},
};

INSTANTIATE_TEST_SUITE_P(EveryMove, StateViewTest, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<Move>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace vimo
