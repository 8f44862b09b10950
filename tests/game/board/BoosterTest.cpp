/*
 * Plays the delete, swap, merge and shuffle boosters through taps and drags and checks the board,
 * the coins, the game state and the recorded events. Start loads a game with a chosen level and an
 * exact number of coins; a test then enters a mode by its button, or by a rewarded video, picks
 * balls and steps the clock until the movement and the charge are over. The price shows as the
 * difference between the coins given and the coins left.
 */
#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UILineRenderer.h"
#include "game/common/LocalizationController.h"
#include "game/economy/AdsController.h"
#include "game/economy/ShopController.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

// A board whose only move is a pair of 512 in the top row, away from what the tests touch, so
// that the game-over check after a booster finds a move.
std::vector<int> Playable() {
    auto v = BoardFixture::Checker();
    v[BoardFixture::At(4, 0)] = v[BoardFixture::At(4, 1)] = 512;
    return v;
}

class BoosterTest : public BoardFixture {
  protected:
    // A saved 5x5 game at `level` with `credit` coins.
    void Start(int level, int credit, std::vector<int> v = Playable(), std::vector<int> coins = {}) {
        // The level has to be in the preferences before PlayBoard loads the game, and the coins
        // are set after it. Clearing the events comes last, so that the counts in a test cover
        // only what the test itself does.
        Build();
        PlayerPrefs::SetInt("CurrentLevel5", level);
        FirebaseRemoteConfigController::SetInt("coin_frequency", 0);
        PlayBoard(v, coins);
        data().credit(credit);
        FirebaseController::ClearRecordedEvents();
    }
    bool StripShown() { return ui().BackBoardPanelText->node()->activeSelf(); }
};

// Delete costs 50, the whole balance given here, so the coins end at 0.
TEST_F(BoosterTest, DeleteRemovesTheTappedBallChargesAndSavesTheBoard) {
    Start(2, 50);
    const auto before = Values();
    world.Tap("DeleteButton");
    EXPECT_EQ(data().gamestate(), GameState::PausedForDelete);
    EXPECT_TRUE(StripShown());
    // Every other gameplay button is off; the Delete button stays to leave the mode.
    EXPECT_FALSE(ui().SwapButton->interactable);
    // Home is hidden by a scale of 0, while Swap is only made not interactable.
    EXPECT_FLOAT_EQ(ui().HomeButton->node()->localScale.x, 0);
    EXPECT_TRUE(ui().DeleteButton->interactable);
    world.Tap(ball(0, 2));
    world.Step(1.5f);
    EXPECT_EQ(data().gamestate(), GameState::Playing);
    EXPECT_FALSE(StripShown());
    EXPECT_EQ(data().credit(), 0);
    // Column 2 falls by one: the ball from row 1 is now at row 0 and the one from row 4 at row 3.
    // Row 4 gets a new ball of unknown value, so the next check asks only that it exists.
    for (int r = 0; r < 4; ++r) EXPECT_EQ(value(r, 2), before[At(r + 1, 2)]) << r;
    EXPECT_NE(ball(4, 2), nullptr);
    const auto now = Values();
    EXPECT_EQ(board::ParseSavedList(PlayerPrefs::GetString("PuzzleState5")).values,
              std::vector<int32_t>(now.begin(), now.end()));
    const auto heard = world.SoundsHeard();
    EXPECT_NE(std::find(heard.begin(), heard.end(), "Sounds/pop"), heard.end());
    // The name carries the level padded to three digits, 2 giving 002; a plain event without size
    // and level is counted beside it.
    EXPECT_EQ(FirebaseController::CountOf("c_booster_delete_5x5_level_002"), 1);
    EXPECT_EQ(FirebaseController::CountOf("c_booster_delete"), 1);
}

// Swap costs 75, so 100 coins become 25. The values change on release, but the coins leave between
// 0.4 s and 0.6 s later.
TEST_F(BoosterTest, SwapExchangesTwoBallsDraggedDirectlyAndChargesAfterHalfASecond) {
    auto v = Playable();
    v[At(0, 0)] = 2;
    v[At(1, 2)] = 8;
    Start(6, 100, v);
    world.Tap("SwapButton");
    EXPECT_EQ(data().gamestate(), GameState::PausedForSwapTwo);
    // From one to the other along the gap between rows 0 and 1, crossing no other ball.
    const Vec2 a = World::ScreenCenter(ball(0, 0)), b = World::ScreenCenter(ball(1, 2));
    // Halfway between the two rows. A straight drag from (0, 0) to (1, 2) could touch a third
    // ball, and swap refuses three.
    const float gapY = (World::ScreenCenter(ball(0, 0)).y + World::ScreenCenter(ball(1, 0)).y) / 2;
    world.Press(ball(0, 0));
    world.MoveTo(Vec2{a.x, gapY});
    world.MoveTo(Vec2{b.x, gapY});
    world.MoveTo(ball(1, 2));
    EXPECT_EQ(trace().SelectedBoardItems.size(), 2u);
    EXPECT_FLOAT_EQ(trace().lineRenderer->lineThickness, 90);
    world.Release();
    EXPECT_EQ(value(0, 0), 8);
    EXPECT_EQ(value(1, 2), 2);
    world.Step(0.4f);
    EXPECT_EQ(data().credit(), 100);
    world.Step(0.2f);
    EXPECT_EQ(data().credit(), 25);
    EXPECT_EQ(data().gamestate(), GameState::Playing);
    EXPECT_FLOAT_EQ(trace().lineRenderer->lineThickness, 25);
    // Slot (0, 0) comes first in the saved text; the comma proves that the entry is 8 and not a
    // longer number.
    EXPECT_EQ(PlayerPrefs::GetString("PuzzleState5").substr(0, 2), "8,");
    EXPECT_EQ(FirebaseController::CountOf("c_booster_swap_5x5_level_006"), 1);
}

TEST_F(BoosterTest, SwapOverThreeBallsOrOfEqualValuesWarnsAndStaysInTheMode) {
    Start(6, 100);
    world.Tap("SwapButton");
    world.Drag({ball(0, 0), ball(0, 1), ball(0, 2)});
    EXPECT_EQ(ui().BackBoardPanelText->text,
              LocalizationController::instance->GetLocalizedValue("booster_swap_warn_two"));
    EXPECT_EQ(data().gamestate(), GameState::PausedForSwapTwo);
    world.Step(1.f);
    world.Drag({ball(0, 0), ball(1, 1)});  // two balls of 128
    EXPECT_EQ(data().gamestate(), GameState::PausedForSwapTwo);
    world.Step(3.f);
    EXPECT_EQ(data().credit(), 100);
    EXPECT_EQ(Values(), Playable());
    // The same button again leaves the mode without a charge.
    world.Tap("SwapButton");
    EXPECT_EQ(data().gamestate(), GameState::Playing);
    EXPECT_FALSE(StripShown());
    EXPECT_EQ(data().credit(), 100);
    EXPECT_TRUE(world.log.Contains("disable ediliyor"));
}

// The four 4s are not neighbours. The tapped one becomes their sum, 4 x 4 = 16, and the score
// rises by the same 16. The price is 200.
TEST_F(BoosterTest, MergeGathersEveryBallOfTheTappedValue) {
    auto v = Playable();
    v[At(0, 0)] = v[At(2, 2)] = v[At(4, 4)] = v[At(3, 0)] = 4;
    Start(50, 200, v);
    const int score = data().Score();
    world.Tap("MergeButton");
    EXPECT_EQ(data().gamestate(), GameState::PausedForMerge);
    world.Tap(ball(2, 2));
    EXPECT_EQ(value(2, 2), 16);  // at once, for everything that reads the board
    world.Step(2.f);
    EXPECT_EQ(data().Score(), score + 16);
    EXPECT_EQ(data().credit(), 0);
    EXPECT_EQ(data().gamestate(), GameState::Playing);
    EXPECT_EQ(board::ParseSavedList(PlayerPrefs::GetString("PuzzleState5")).values[At(2, 2)] >= 16, true);
    int sixteens = 0;
    for (int x : Values()) sixteens += x == 16;
    EXPECT_EQ(sixteens, 1);
    EXPECT_EQ(levels().MergeCount, 0);  // the booster adds nothing to the level bar
    EXPECT_EQ(FirebaseController::CountOf("c_booster_merge"), 1);
}

// With nothing to gather the mode still ends and both events are still counted, but no coin is
// taken.
TEST_F(BoosterTest, MergeOnTheOnlyBallOfItsValueChangesAndChargesNothing) {
    auto v = Playable();
    v[At(1, 1)] = 256;
    Start(50, 200, v);
    world.Tap("MergeButton");
    world.Tap(ball(1, 1));
    world.Step(0.5f);
    EXPECT_EQ(Values(), v);
    EXPECT_EQ(data().credit(), 200);
    EXPECT_EQ(data().gamestate(), GameState::Playing);
    EXPECT_EQ(FirebaseController::CountOf("c_booster_merge_5x5_level_050"), 1);
    EXPECT_EQ(FirebaseController::CountOf("c_booster_merge"), 1);
}

// The new order and the charge of 100 can be read right after the tap; the balls need the 0.7 s to
// reach their slots.
TEST_F(BoosterTest, ShuffleMovesEveryBallButKeepsValuesAndCoins) {
    auto v = Playable();
    v[At(0, 0)] = 2;
    v[At(3, 4)] = 1024;
    std::vector<int> coins(25, 0);
    coins[At(0, 0)] = 1;
    Start(20, 100, v, coins);
    world.Tap("ShuffleButton");
    EXPECT_EQ(data().gamestate(), GameState::PausedForShuffle);
    world.Tap(ball(4, 4));
    auto after = Values();
    // Sorted copies compare the values regardless of place, so none may be lost or added, while
    // the unsorted lists must differ.
    std::vector<int> a = after, b = v;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_NE(after, v);
    int coinBalls = 0;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c) {
            // Each item has to know its new slot. The coin was given to the 2 at (0, 0) and must
            // travel with it, so it has to turn up on a 2.
            BoardItem* item = board().ItemAt(r, c);
            EXPECT_EQ(item->row, r);
            EXPECT_EQ(item->column, c);
            coinBalls += item->hasCoin;
            if (item->hasCoin) {
                EXPECT_EQ(item->amount, 2);
            }
        }
    EXPECT_EQ(coinBalls, 1);
    EXPECT_EQ(data().credit(), 0);
    world.Step(0.7f);
    BoardItem* item = board().ItemAt(2, 3);
    EXPECT_EQ(item->node()->localPosition().xy(), board().SlotPosition(2, 3));
    EXPECT_EQ(data().gamestate(), GameState::Playing);
}

TEST_F(BoosterTest, BackLeavesABoosterModeWithoutACharge) {
    Start(2, 100);
    world.Tap("DeleteButton");
    world.Back();
    EXPECT_EQ(data().gamestate(), GameState::Playing);
    EXPECT_FALSE(StripShown());
    for (Button* b : ui().UIButtons) {
        EXPECT_TRUE(b->interactable);
        EXPECT_FLOAT_EQ(b->node()->localScale.x, 1);
    }
    EXPECT_EQ(data().credit(), 100);
    EXPECT_EQ(ui().ActiveScreen, Screens::Gameplayscreen);
}

// There are no coins to pay with, so the balance must stay at 0 instead of falling by the price of
// 50.
TEST_F(BoosterTest, ARewardedVideoGrantsAFreeDeleteFromTheEndOfGamePanel) {
    Start(2, 0);
    ui().OpenPauseMeu();
    world.Step(0.5f);
    // Set by hand in place of a tap on the claim button, and before RewardUser, so that the reward
    // is given for delete.
    ShopController::instance->rewardedVideoSource = RewardedVideoSource::PauseMenuDelete;
    AdsController::instance->RewardUser();
    world.Step(0.2f);
    EXPECT_EQ(data().gamestate(), GameState::PausedForDelete);
    EXPECT_EQ(ui().ActiveScreen, Screens::Gameplayscreen);
    EXPECT_FALSE(ui().BackBoardPanelButtonDisableText->node()->activeSelf());
    world.Step(0.5f);
    EXPECT_FALSE(ui().PauseMenu->activeSelf());
    world.Tap(ball(1, 1));
    world.Step(1.5f);
    EXPECT_EQ(data().credit(), 0);
    EXPECT_FALSE(AdsController::instance->isfromRewardedVideo);
    EXPECT_EQ(FirebaseController::CountOf("c_ad_rewarded_claim_5x5_level_002"), 1);
}

}  // namespace
}  // namespace vimo
