// The shop, the watch panel, the in-game watch button and the payment of rewarded videos, on the
// main scene with the ad facade over both fake networks.
#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITree.h"
#include "game/economy/DailyGiftController.h"
#include "game/economy/InGameWatchButton.h"
#include "game/economy/WatchButtonController.h"
#include "game/shell/ThemeButton.h"
#include "game/shell/ThemeManager.h"
#include "libs/ads/MyAdManager.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "tests/game/economy/EconomyFixture.h"

namespace vimo {
namespace {

using platform::ShowOutcome;

class ShopTest : public EconomyFixture {
  protected:
    // Plays the next video to its end (or as scripted) and waits for the coins to land.
    void WatchVideo(RewardedVideoSource source) {
        shop().rewardedVideoSource = source;
        shop().WatchRevardedVideo();
        Settle();
        world.Step(3);
    }
    // A board with one pair, so that no game ends by itself.
    void PlayOnePair() {
        std::vector<int> v = Checker();
        v[At(0, 0)] = 64;
        PlayBoard(v);
    }
    Node* WatchButton() { return world.runtime.FindDeep("GamePlayVideoButton"); }
    bool WatchButtonUp() { return WatchButton()->localScale.x > 0.5f; }
};

TEST_F(ShopTest, EachReasonIsPaidOnceAndByItsOwnReward) {
    struct Case {
        RewardedVideoSource source;
        int coins;          // added to the balance
        GameState state;    // the game's mode afterwards
        const char* event;  // the reason's own analytics event
    };
    const int video = FirebaseRemoteConfigController::CostOfVideo();
    const Case cases[] = {
        {RewardedVideoSource::InGame, video, GameState::Playing, "c_ad_rewarded_5x5_gameplay"},
        {RewardedVideoSource::AfterShopPanelClosed, video, GameState::Playing, "c_ad_rewarded_5x5_shopclose"},
        {RewardedVideoSource::DailyGift2X, 2 * 35, GameState::Playing, "c_ad_rewarded_daily"},
        {RewardedVideoSource::PauseMenuSwap, 0, GameState::PausedForSwapTwo,
         "c_ad_rewarded_claim_5x5_level_001"},
        {RewardedVideoSource::PauseMenuDelete, 0, GameState::PausedForDelete,
         "c_ad_rewarded_claim_5x5_level_001"},
        {RewardedVideoSource::None, 0, GameState::Playing, nullptr},
    };
    StartAds();
    PlayOnePair();
    world.runtime.FindObjectOfType<DailyGiftController>(true)->credittoadd = 35;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        // The watch panel's payment returns to the shop's remembered screen: play goes on here.
        ui().ActiveScreen = Screens::Gameplayscreen;
        data().SetGameState(GameState::Playing);
        FirebaseController::ClearRecordedEvents();
        const int before = data().credit();
        WatchVideo(c.source);
        EXPECT_EQ(data().credit(), before + c.coins);
        EXPECT_EQ(data().gamestate(), c.state);
        EXPECT_EQ(FirebaseController::CountOf("c_ad_rewarded_total"), 1);
        if (c.event) {
            EXPECT_EQ(FirebaseController::CountOf(c.event), 1);
        }
        // Nothing more arrives later.
        world.Step(3);
        EXPECT_EQ(data().credit(), before + c.coins);
        if (data().gamestate() != GameState::Playing) world.Back();
        world.Step(0.5f);
    }
}

TEST_F(ShopTest, AVideoThatDoesNotPayOutPaysNothingAndTheLogSaysWhy) {
    struct Case {
        const char* what;
        bool adsStarted;
        ShowOutcome max;
        const char* logged;
    };
    const Case cases[] = {
        {"not ready", false, ShowOutcome::Complete, "no rewarded video ready"},
        {"closed early", true, ShowOutcome::CloseEarly, "ended Cancelled, nothing paid"},
        {"failed to show", true, ShowOutcome::FailToShow, "nothing paid"},
    };
    // The backfill network fails too; its ads take their outcome when they load.
    mob->Script("mob-r").defaultShow = ShowOutcome::FailToShow;
    mob->Script("mob-r2").defaultShow = ShowOutcome::FailToShow;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.adsStarted && !MyAdManager::IsRewardedAdReady()) StartAds();
        max->Script("max-r").defaultShow = c.max;
        world.log.Clear();
        FirebaseController::ClearRecordedEvents();
        const int before = data().credit();
        WatchVideo(RewardedVideoSource::AfterShopPanelClosed);
        EXPECT_EQ(data().credit(), before);
        EXPECT_EQ(FirebaseController::CountOf("c_ad_rewarded_total"), 0);
        EXPECT_TRUE(world.log.Contains(c.logged)) << world.log.Dump();
        Settle(20);
    }
}

TEST_F(ShopTest, TheWatchPanelFollowsTheShopOnlyWithAVideoReadyAndWaitsForTheNextOne) {
    // Nothing ready: the shop closes alone.
    shop().OpenShopOnMainMenu();
    world.Step(0.5f);
    EXPECT_EQ(ui().ActiveScreen, Screens::ShopPanel);
    world.Back();
    world.Step(1);
    EXPECT_FALSE(shop().WatchPanel->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);

    StartAds();
    shop().OpenShopOnMainMenu();
    world.Step(0.5f);
    shop().CloseShopPanel();
    world.Step(0.25f);
    EXPECT_FALSE(shop().WatchPanel->activeSelf());
    world.Step(0.1f);
    EXPECT_TRUE(shop().WatchPanel->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::WatchPanel);
    EXPECT_NE(shop().WatchPanelInfo->text.find("50"), std::string::npos) << shop().WatchPanelInfo->text;

    // The next video is not there yet: the button waits with its wait icon.
    StopFilling();
    world.Step(0.5f);
    world.Tap("WatchPanelWatchButton");
    EXPECT_FALSE(shop().WatchPanelButton->interactable);
    EXPECT_EQ(shop().WatchPanelButtonIcon->sprite.name, "wait");
    Settle();
    world.Step(3);
    // Paid: the coins went to the menu's spot and the panel closed, back on the menu.
    EXPECT_FALSE(shop().WatchPanel->activeSelf());
    EXPECT_EQ(ui().ActiveScreen, Screens::WelcomeScreen);
    EXPECT_EQ(FirebaseController::CountOf("c_menu_shop_rewarded"), 1);
    // Offered again with no video left, the button waits until one has loaded.
    for (int i = 0; i < 4 && MyAdManager::IsRewardedAdReady(); ++i) WatchVideo(RewardedVideoSource::None);
    ASSERT_FALSE(MyAdManager::IsRewardedAdReady());
    shop().OpenWatchPanel();
    world.Step(0.5f);
    EXPECT_FALSE(shop().WatchPanelButton->interactable);
    EXPECT_EQ(shop().WatchPanelButtonIcon->sprite.name, "wait");
    max->Script("max-r").defaultLoad = platform::LoadOutcome::Fill;
    mob->Script("mob-r").defaultLoad = platform::LoadOutcome::Fill;
    world.Step(70);
    Settle();
    EXPECT_TRUE(MyAdManager::IsRewardedAdReady());
    EXPECT_TRUE(shop().WatchPanelButton->interactable);
    EXPECT_EQ(shop().WatchPanelButtonIcon->sprite.name, "watch");
}

TEST_F(ShopTest, TheCounterCountsTheCoinsInAndTheBalanceChangesOnceAtTheEnd) {
    data().credit(0);
    std::vector<std::string> shown;
    shop().StartCoroutine(shop().AnimateCoin(10));
    for (int i = 0; i < 4 * 60; ++i) {
        world.Frames(1);
        const std::string& t = shop().CreditTextOnShopButton->text;
        if (shown.empty() || shown.back() != t) shown.push_back(t);
        if (i < 90) {
            EXPECT_EQ(data().credit(), 0) << "frame " << i;
        }
    }
    // The running count truncates single-precision steps of 10/9; the last write is the balance.
    const std::vector<std::string> expected = {"1", "2", "3", "4", "5", "6", "7", "8", "10"};
    std::vector<std::string> tail(shown.end() - static_cast<long>(std::min(shown.size(), expected.size())),
                                  shown.end());
    EXPECT_EQ(tail, expected);
    EXPECT_EQ(data().credit(), 10);
}

// Every way coins come in stops at the largest balance: nothing wraps round to a negative credit,
// the stored credit is the largest one, and the balance shown never falls while the coins fly.
TEST_F(ShopTest, PaymentsNearTheLargestBalanceStopThere) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    auto* gift = world.runtime.FindObjectOfType<DailyGiftController>(true);
    gift->credittoadd = 50;
    // A remote price below zero makes a purchase pay out.
    ASSERT_TRUE(FirebaseRemoteConfigController::SetInt(FirebaseRemoteConfigController::CostOfThemeKey, -100));
    ThemeButton* forSale = nullptr;
    for (ThemeButton* b : ThemeManager::instance->themeButtons)
        if (!b->isFree && !b->IsOpen()) forSale = b;
    ASSERT_NE(forSale, nullptr);
    struct Case {
        const char* what;
        std::function<void()> pay;
        bool flies;  // the coins fly to the shop button, whose count ends on the balance
    };
    const Case cases[] = {
        {"in-game video", [&] { WatchVideo(RewardedVideoSource::InGame); }, true},
        {"video after the shop", [&] { WatchVideo(RewardedVideoSource::AfterShopPanelClosed); }, true},
        {"doubled daily gift", [&] { WatchVideo(RewardedVideoSource::DailyGift2X); }, true},
        {"daily gift collected", [&] { gift->Collect(); }, true},
        {"theme at a price below zero", [&] { forSale->HandleClick(); }, false},
    };
    StartAds();
    PlayOnePair();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui().ActiveScreen = Screens::Gameplayscreen;
        data().SetGameState(GameState::Playing);
        data().credit(kMax - 3);
        int32_t lowest = kMax;
        const int listener =
            data().CreditChanged.AddListener([&lowest](int32_t v) { lowest = std::min(lowest, v); });
        c.pay();
        world.Step(3);
        data().CreditChanged.RemoveListener(listener);
        EXPECT_EQ(data().credit(), kMax);
        EXPECT_GE(lowest, kMax - 3);
        if (c.flies) {
            EXPECT_EQ(shop().CreditTextOnShopButton->text, std::to_string(kMax));
        }
        world.ReopenPrefs();
        EXPECT_EQ(PlayerPrefsExtensions::GetFromPlayerPrefs<int32_t>("CreditNew", -1), kMax);
        world.Step(0.5f);
    }
}

// A rewarded video pays when its countdown ends, while its card still covers the game: the coins
// fly on the canvas drawn last, in front of the card and of every panel.
TEST_F(ShopTest, PaidCoinsFlyInFrontOfTheAdCardStillOnScreen) {
    Canvas::Create(world.runtime, "AdCard")->sortingOrder = 1000;  // where the desktop ad networks draw
    shop().StartCoroutine(shop().AnimateCoin(10));
    world.Step(0.7f);
    std::vector<Canvas*> canvases;
    UITree::RootCanvases(world.runtime, canvases);
    ASSERT_FALSE(canvases.empty());
    int coins = 0;
    for (Node* n : canvases.back()->node()->children())
        coins += n->activeSelf() && n->name().rfind("CoinImageWidth", 0) == 0;
    EXPECT_GT(coins, 0) << "no coin flies on the canvas drawn last";
    world.Step(3);
    EXPECT_EQ(shop().CreditTextOnShopButton->text, std::to_string(data().credit()));
}

TEST_F(ShopTest, TheInGameWatchButtonComesWithPlayTimeAndGoesWhenItsRingIsFull) {
    StartAds();
    auto& pacing = *WatchButtonController::instance.get();
    PlayOnePair();
    EXPECT_FALSE(WatchButtonUp());
    // A panel over the board holds the clock.
    shop().OpenShopOnGameplay();
    world.Step(40);
    EXPECT_FALSE(WatchButtonUp());
    shop().CloseShopPanel();
    world.Step(1);
    if (shop().WatchPanel->activeSelf()) shop().CloseWatchPanel();
    world.Step(1);
    EXPECT_EQ(ui().ActiveScreen, Screens::Gameplayscreen);
    // What is left of the first wait, after the play so far.
    EXPECT_LT(pacing.WatchDurationToAppear, pacing.WatchButtonFirstWaitingTime);
    world.Step(pacing.WatchDurationToAppear - 1);
    EXPECT_FALSE(pacing.showWathcButtonInGame);
    world.Step(2);
    EXPECT_TRUE(pacing.showWathcButtonInGame);
    world.Step(2);
    EXPECT_TRUE(WatchButtonUp());
    EXPECT_EQ(ui().CostofVideoOnWatchButton->text, "+50");

    // The ring fills over the offer's time; then the button leaves and the long wait begins.
    world.Step(pacing.WatchDurationToDisappear + 1);
    EXPECT_FALSE(WatchButtonUp());
    EXPECT_FALSE(pacing.showWathcButtonInGame);
    EXPECT_NEAR(pacing.WatchDurationToAppear, pacing.WatchButtonWaitingTime, 3);
    world.Step(pacing.WatchButtonWaitingTime + 2);
    EXPECT_TRUE(WatchButtonUp());

    // A tap plays a video for coins; the button goes at once.
    const int before = data().credit();
    world.Tap("GamePlayVideoButton");
    Settle();
    world.Step(3);
    EXPECT_FALSE(WatchButtonUp());
    EXPECT_EQ(data().credit(), before + 50);
    EXPECT_EQ(FirebaseController::CountOf("c_ad_rewarded_5x5_gameplay"), 1);

    // Going home takes a shown button away at once.
    world.Step(pacing.WatchButtonWaitingTime + 4);
    EXPECT_TRUE(WatchButtonUp());
    world.Tap("HomeButton");
    world.Frames(1);
    EXPECT_FALSE(WatchButtonUp());
    EXPECT_FALSE(pacing.showWathcButtonInGame);
}

TEST_F(ShopTest, TheMainLayoutGivesTheBannerItsRoomOnce) {
    // 420 dpi: a 75 dp banner is 196 pixels, and the layout gives up 110 % of it, once the main
    // menu is in front.
    Node* panel = ui().GamePlayPanel;
    ads().MainUIPanel = panel;
    ui().ActiveScreen = Screens::ShopPanel;
    ads().StartCoroutine(ads().SetGameLayoutForBanner());
    world.Step(1);
    EXPECT_FLOAT_EQ(panel->anchorMin.y, 0);
    ui().ActiveScreen = Screens::WelcomeScreen;
    world.Frames(2);
    EXPECT_TRUE(world.log.Contains("banner height 196"));
    EXPECT_NEAR(panel->anchorMin.y, 196 * 1.1 / 1920, 1e-6);
    EXPECT_FLOAT_EQ(panel->anchorMax.y, 1);
    // The lower edge sits on the raised anchor.
    EXPECT_NEAR(panel->anchoredPosition.y - panel->sizeDelta.y * panel->pivot.y, 0, 1e-3);
    world.Step(1);
    EXPECT_NEAR(panel->anchorMin.y, 196 * 1.1 / 1920, 1e-6);
    struct Case {
        float dpi;
        int height;
    };
    for (Case c : {Case{160, 75}, Case{0, 0}, Case{-160, -75}})
        EXPECT_EQ(AdsController::BannerHeight(c.dpi), c.height);
    EXPECT_EQ(AdsController::BannerHeight(std::numeric_limits<float>::infinity()),
              std::numeric_limits<int>::min());
    EXPECT_FLOAT_EQ(AdsController::BannerRaise(0, 1920), 0);
}

}  // namespace
}  // namespace vimo
