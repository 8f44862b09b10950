/*
 * Checks how coins, scores and one-time flags are stored, loaded and carried over, and how the
 * coins and the level decide whether a booster may start. Tests of loading write their preferences
 * before Build, because the coins are read while the game is built; the scores are read later, by
 * InitScoreAndHighScore or when play starts.
 */
#include "engine/ui/Text.h"
#include "game/common/LocalizationController.h"
#include "game/economy/ShopController.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

using GameDataTest = BoardFixture;

// The fallback of -1 is a value no test expects, so a missing entry cannot pass for a stored one.
int32_t Stored(const std::string& key) { return PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>(key, -1); }

TEST_F(GameDataTest, FreshInstallationStartsWithTheInitialCoinsStored) {
    Build();
    EXPECT_EQ(data().credit(), 200);
    EXPECT_TRUE(PlayerPrefsExtensions::HasKey("CreditNew"));
    EXPECT_EQ(Stored("CreditNew"), 200);
}

// The plain Credit entry is removed once it has been taken over, while the plain score entries
// stay beside their new copies.
TEST_F(GameDataTest, OlderInstallationsMoveTheirPlainEntriesIntoThePipeline) {
    PlayerPrefs::SetInt("Credit", 350);
    PlayerPrefs::SetInt("Score5", 1200);
    PlayerPrefs::SetInt("HighScore5", 3000);
    Build();
    EXPECT_EQ(data().credit(), 350);
    EXPECT_EQ(Stored("CreditNew"), 350);
    EXPECT_FALSE(PlayerPrefs::HasKey("Credit"));
    data().InitScoreAndHighScore();
    EXPECT_EQ(data().Score(), 1200);
    EXPECT_EQ(data().HighScore(), 3000);
    EXPECT_EQ(Stored("ScoreNew5"), 1200);
    EXPECT_EQ(Stored("HighScoreNew5"), 3000);
    EXPECT_TRUE(PlayerPrefs::HasKey("Score5"));
    EXPECT_TRUE(PlayerPrefs::HasKey("HighScore5"));
}

TEST_F(GameDataTest, AScoreAboveTheHighScoreRaisesItAndScoresOfTheTwoSizesNeverMix) {
    Build();
    Play();
    data().HighScore(2900);
    // 3000 is above 2900 and lifts the high score with it; the later 100 lowers the score alone.
    data().Score(3000);
    EXPECT_EQ(data().HighScore(), 3000);
    EXPECT_EQ(Stored("HighScoreNew5"), 3000);
    data().Score(100);
    EXPECT_EQ(data().HighScore(), 3000);

    // Home, switch to 4x4 and play: the 4x4 pair is loaded, the 5x5 pair stays as it was.
    world.Tap("HomeButton");
    world.Step(1.f);
    world.Tap("_4X4Button");
    EXPECT_EQ(PlayerPrefs::GetInt("boardSize"), 4);
    Play();
    EXPECT_EQ(board().row, 4);
    EXPECT_EQ(data().Score(), 0);
    EXPECT_EQ(data().HighScore(), 0);
    data().Score(40);
    EXPECT_EQ(Stored("ScoreNew4"), 40);
    EXPECT_EQ(Stored("HighScoreNew4"), 40);
    EXPECT_EQ(Stored("HighScoreNew5"), 3000);
}

// Only the coins are damaged. They fall back to the initial 200, which is stored again at once,
// and the intact high score of 4321 must survive.
TEST_F(GameDataTest, AnUndecodableCreditStartsAgainAloneWithOneLogLine) {
    PlayerPrefsExtensions::SetToPlayerPrefs<int32_t>(4321, "HighScoreNew5");
    PlayerPrefs::SetString(PlayerPrefsExtensions::StoredKey("CreditNew"), "not a stored value");
    Build();
    EXPECT_EQ(data().credit(), 200);
    EXPECT_EQ(Stored("CreditNew"), 200);
    EXPECT_EQ(world.log.Count("stored CreditNew could not be read"), 1);
    data().InitScoreAndHighScore();
    EXPECT_EQ(data().HighScore(), 4321);
}

TEST_F(GameDataTest, FirstRateOpenIsTrueOncePerInstallation) {
    Build();
    EXPECT_TRUE(data().FirstRateOpen());
    EXPECT_FALSE(data().FirstRateOpen());
    PlayerPrefs::Save();
    // Reading the preferences again after Save stands for a restart, so the answer has to come
    // from storage and not from memory.
    world.ReopenPrefs();
    EXPECT_FALSE(data().FirstRateOpen());
}

// A fresh game is below level 2, where Delete unlocks. The message is still at full size after
// 0.85 s and gone after 1.85 s, and neither the state nor the coins change.
TEST_F(GameDataTest, ALockedBoosterShowsTheReachLevelMessageAndShrinksItAway) {
    Build();
    Play();
    const int credit = data().credit();
    world.Tap("DeleteButton");
    Text* message = ui().BackBoardPanelButtonDisableText;
    EXPECT_TRUE(message->node()->activeSelf());
    EXPECT_EQ(message->text, LocalizationController::instance->getReachXLevelText(2, "Delete"));
    EXPECT_EQ(data().gamestate(), GameState::Playing);
    world.Step(0.35f + 0.5f);
    EXPECT_TRUE(message->node()->activeSelf());
    EXPECT_FLOAT_EQ(message->node()->localScale.x, 1);
    world.Step(1.0f);
    EXPECT_FALSE(message->node()->activeSelf());
    EXPECT_EQ(data().credit(), credit);
}

// Swap costs 75, so 74 and 75 test both sides of the limit. Level 6 is set first so that the lock
// does not stop the tap before the coins are looked at.
TEST_F(GameDataTest, TooFewCoinsOpenTheShopAndEnoughPass) {
    Build();
    PlayerPrefs::SetInt("CurrentLevel5", 6);
    PlayBoard(Checker());
    data().credit(74);
    world.Tap("SwapButton");
    EXPECT_EQ(ui().ActiveScreen, Screens::ShopPanel);
    EXPECT_TRUE(ShopController::instance->ShopPanel->activeSelf());
    EXPECT_EQ(data().gamestate(), GameState::Playing);
    world.Back();  // closes the shop
    world.Step(0.5f);
    EXPECT_EQ(ui().ActiveScreen, Screens::Gameplayscreen);
    data().credit(75);
    EXPECT_TRUE(data().IsCreditEnoughForUsingBooster(BoosterButtons::Swap));
}

TEST_F(GameDataTest, GoingToTheBackgroundFlushesAndSchedulesTheComeBackNotification) {
    Build();
    Play();
    auto* notifications = LocalNotificationController::instance.get();
    ASSERT_NE(notifications, nullptr);
    world.Pause();
    world.Frames(1);
    EXPECT_EQ(notifications->requests.back(), "schedule");
    world.Resume();
    world.Frames(1);
    EXPECT_EQ(notifications->requests.back(), "cancel all");
    EXPECT_EQ(notifications->pendingNotifications, 0);
}

}  // namespace
}  // namespace vimo
