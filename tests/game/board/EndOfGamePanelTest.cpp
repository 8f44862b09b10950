/*
 * Checks the two bodies of the end-of-game panel: the plain game-over one and the offer of a
 * booster for a rewarded video. The panel is opened first and the offer is then opened on top of
 * it by a direct call, after which the clock is stepped through the life of the offer until the
 * game-over body returns.
 */
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/common/LocalizationController.h"
#include "game/economy/ShopController.h"
#include "game/shell/ClaimButtonController.h"
#include "tests/game/board/BoardFixture.h"

namespace vimo {
namespace {

using EndOfGamePanelTest = BoardFixture;

TEST_F(EndOfGamePanelTest, WithoutARewardedVideoThePanelOpensOnTheGameOverBody) {
    Build();
    PlayBoard(Checker());
    ui().OpenPauseMeu();
    world.Step(0.5f);
    EXPECT_TRUE(ui().GameoverPanel->activeSelf());
    EXPECT_FALSE(ui().RewardedVideoPanel->activeSelf());
    EXPECT_EQ(ui().PauseMenuHeaderText->text,
              LocalizationController::instance->GetLocalizedValue("game_over"));
    EXPECT_EQ(ui().RewardedBoosterClaimCounter5X5(), 0);
}

// The offer may be for swap or for delete, so the test accepts either and only demands that the
// button shown, the booster id and the video source agree. An id of 0 means swap.
TEST_F(EndOfGamePanelTest, TheOfferCountsItselfShowsTheDeclineButtonLaterAndExpires) {
    Build();
    PlayBoard(Checker());
    ui().OpenPauseMeu();
    ui().OpenRewardedVideoPanel();
    EXPECT_EQ(ui().RewardedBoosterClaimCounter5X5(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("RewardedBoosterClaimCounter5X5"), 1);
    EXPECT_EQ(ui().PauseMenuHeaderText->text,
              LocalizationController::instance->GetLocalizedValue("no_more_moves"));
    EXPECT_TRUE(ui().RewardedVideoPanel->activeSelf());
    EXPECT_NE(ui().PauseMenuSwapButton->activeSelf(), ui().PauseMenuDeleteButton->activeSelf());
    const int id = ui().ClaimButtonController->boosterId;
    EXPECT_EQ(id == 0, ui().PauseMenuSwapButton->activeSelf());
    EXPECT_FALSE(ui().ContinueButton->activeSelf());
    world.Step(6.1f);
    EXPECT_TRUE(ui().ContinueButton->activeSelf());
    EXPECT_LT(ui().CircleOnPauseMenu->fillAmount, 0.75f);
    // The claim asks the shop for a video for the offered booster.
    world.Tap("ClaimButton");
    EXPECT_EQ(ShopController::instance->rewardedVideoSource,
              id ? RewardedVideoSource::PauseMenuDelete : RewardedVideoSource::PauseMenuSwap);
    // The clock is now 20.1 s past the opening, 6.1 + 14, and the offer has given way to the
    // game-over body.
    world.Step(14.f);
    EXPECT_TRUE(ui().GameoverPanel->activeSelf());
    EXPECT_FALSE(ui().RewardedVideoPanel->activeSelf());
    // A new game of this size starts the count again.
    board().PlayNewGame();
    EXPECT_EQ(PlayerPrefs::GetInt("RewardedBoosterClaimCounter5X5"), 0);
}

}  // namespace
}  // namespace vimo
