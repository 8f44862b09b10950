// The desktop ad networks as a player meets them: house ads through the real facade and adapters,
// with the countdown, the close button after the skip time and the reward only at the end.
#include <gtest/gtest.h>

#include "engine/backend/InputScript.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"
#include "libs/ads/AdManager.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/ads_admob/DesktopMobileAds.h"
#include "platform/ads_max/DesktopMaxSdk.h"
#include "platform/house_ads/HouseAdNetwork.h"
#include "tests/libs/ads/AdsFixture.h"
#include "tests/support/World.h"

namespace vimo::testing {
namespace {

using platform::HouseAdNetwork;
using Result = AdManager::RewardedAdResult;

class HouseAdsTest : public ::testing::Test {
  protected:
    World world;
    std::unique_ptr<platform::DesktopMaxSdk> max;
    std::unique_ptr<platform::DesktopMobileAds> mob;
    AdManagerSettings settings = TestAdSettings();

    void SetUp() override {
        ThreadDispatcher::Init();
        world.Frames(1);
        max = std::make_unique<platform::DesktopMaxSdk>(world.runtime);
        mob = std::make_unique<platform::DesktopMobileAds>(world.runtime);
        for (auto* n : {&MaxNet(), &MobNet()}) {
            n->settings.loadSeconds = 0.5;
            // Rates of 0 and 1 leave nothing to chance: every load succeeds or every load fails.
            n->settings.failureRate = 0;
        }
    }
    // The networks go in reverse order of creation, while the world and its runtime still exist.
    void TearDown() override {
        mob.reset();
        max.reset();
    }
    // Frames run faster than real time here; each one starts by waiting for the AdMob thread.
    void Step(float seconds) { world.Frames(static_cast<int>(seconds * 60 + 0.5f)); }
    HouseAdNetwork& MaxNet() { return HouseAdNetwork::For(world.runtime, "max"); }
    HouseAdNetwork& MobNet() { return HouseAdNetwork::For(world.runtime, "adMob"); }
    AdManager& Start(bool doNotSell = false) {
        AdManager& ads = AdManager::Instance();
        ads.Init(settings, AdManager::BannerPosition::BottomCenter, Color{1, 1, 1, 1}, {}, {}, {}, {}, {}, {},
                 doNotSell);
        // Two seconds are 120 frames, four times the load time of 0.5 s, which leaves room for MAX
        // to fail and AdMob to load.
        Step(2);
        return ads;
    }
};

TEST_F(HouseAdsTest, SettingsGiveTheTitlesAndTheTimes) {
    const auto s = platform::HouseAdSettings::Load("max");
    ASSERT_FALSE(s.titles.empty());
    EXPECT_FALSE(s.titles[0].name.empty());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the address begins with this prefix.
    EXPECT_EQ(s.titles[0].storeUrl.rfind("market://details?id=", 0), 0u) << s.titles[0].storeUrl;
    // The gap between the two times is what lets a player close early and go without the reward.
    EXPECT_GT(s.rewardedSeconds, s.rewardedSkipSeconds);
}

TEST_F(HouseAdsTest, ARewardedVideoPaysOnlyWhenItsCountdownHasRunOut) {
    for (bool watchToTheEnd : {true, false}) {
        SCOPED_TRACE(watchToTheEnd);
        AdManager& ads = Start();
        ASSERT_TRUE(ads.IsRewardedAdReady());
        std::vector<Result> got;
        ads.ShowRewardedAd([&](Result r) { got.push_back(r); });
        world.Frames(1);
        HouseAdNetwork& net = MaxNet();
        ASSERT_TRUE(net.fullScreenShowing());
        EXPECT_EQ(net.closeButton(), nullptr) << "no way out before the skip time";
        // The extra 0.1 s is six frames, so the step ends clearly past the skip time. A skip time
        // of 5 s, for example, would give 306 frames.
        Step(static_cast<float>(net.settings.rewardedSkipSeconds) + 0.1f);
        ASSERT_NE(net.closeButton(), nullptr);
        // Together with the step above this comes to the rewarded time plus 0.1 s, just past the
        // end. The other round closes right after the skip time.
        if (watchToTheEnd)
            Step(static_cast<float>(net.settings.rewardedSeconds - net.settings.rewardedSkipSeconds));
        world.Tap(net.closeButton());
        Step(0.2f);
        EXPECT_FALSE(net.fullScreenShowing());
        // Comparing the whole list checks the result and also that the callback ran exactly once.
        EXPECT_EQ(got, std::vector<Result>{watchToTheEnd ? Result::Rewarded : Result::Cancelled});
        // The next round calls Start again, so this round's manager is taken down first, with a
        // frame for that to take effect.
        world.runtime.Destroy(ads.node());
        world.Frames(1);
    }
}

TEST_F(HouseAdsTest, WhenMaxFailsEveryLoadAdMobServesTheRewardedVideoFromItsThreads) {
    // This has to be set before Start, because the loads run during its two seconds.
    MaxNet().settings.failureRate = 1;
    AdManager& ads = Start();

    std::vector<Result> got;
    ads.ShowRewardedAd([&](Result r) { got.push_back(r); });
    // AdMob reports from its own thread, so the card gets twelve frames to appear, where the MAX
    // tests need one.
    Step(0.2f);
    ASSERT_TRUE(MobNet().fullScreenShowing());
    EXPECT_FALSE(MaxNet().fullScreenShowing());
    // The rewarded time is longer than the skip time, so the close button is there by the end of
    // this single step.
    Step(static_cast<float>(MobNet().settings.rewardedSeconds) + 0.1f);
    world.Tap(MobNet().closeButton());
    Step(0.2f);
    EXPECT_EQ(got, std::vector<Result>{Result::Rewarded});
}

TEST_F(HouseAdsTest, InterstitialAndBannerAppearAndGo) {
    AdManager& ads = Start();
    ads.ShowBanner();
    EXPECT_TRUE(ads.IsBannerViewVisible());
    EXPECT_TRUE(MaxNet().bannerVisible());
    std::vector<bool> got;
    ads.ShowInterstitial([&](bool r) { got.push_back(r); });
    world.Frames(1);
    ASSERT_TRUE(MaxNet().fullScreenShowing());
    Step(static_cast<float>(MaxNet().settings.interstitialSkipSeconds) + 0.1f);
    world.Tap(MaxNet().closeButton());
    Step(0.2f);
    EXPECT_EQ(got, std::vector<bool>{true});
    ads.HideBanner();
    EXPECT_FALSE(MaxNet().bannerVisible());
}

// A resumed game asks for its banner and an interstitial together, and either network may serve
// the card: whichever comes first, no banner is on the screen over or under a full-screen card, and
// the one still wanted comes back when the card closes.
TEST_F(HouseAdsTest, AFullScreenCardOfEitherNetworkKeepsEveryBannerOffTheScreen) {
    // This looks for an active banner node in the scene, while bannerVisible is the network's own
    // record. The two differ while a card is open.
    auto bannerOnScreen = [&] { return InputScript::FindActive(world.runtime, "HouseAdBanner") != nullptr; };
    struct Case {
        const char* card;
        bool bannerFirst;
    };
    // The banner is always the one from MAX, so the adMob rows check that a card also covers the
    // other network's banner.
    for (Case c : {Case{"max", true}, Case{"max", false}, Case{"adMob", true}, Case{"adMob", false}}) {
        SCOPED_TRACE(std::string(c.card) + (c.bannerFirst ? ", banner first" : ", card first"));
        HouseAdNetwork& cardNet = HouseAdNetwork::For(world.runtime, c.card);
        int closed = 0;
        if (c.bannerFirst) MaxNet().ShowBanner(platform::HouseAdBannerPlace::Bottom, Color::white());
        // The card is requested from the network itself, without AdManager, so Start and its loads
        // are not needed here.
        cardNet.ShowFullScreen(false, {}, [&] { ++closed; });
        if (!c.bannerFirst) MaxNet().ShowBanner(platform::HouseAdBannerPlace::Bottom, Color::white());
        world.Frames(1);
        EXPECT_FALSE(bannerOnScreen());
        EXPECT_TRUE(MaxNet().bannerVisible()) << "the network still counts its banner as shown";
        Step(static_cast<float>(cardNet.settings.interstitialSkipSeconds) + 0.1f);
        world.Tap(cardNet.closeButton());
        world.Frames(1);
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(bannerOnScreen()) << "the banner is back once the card has closed";
        // The next case must begin without a banner, or its card-first order would not be tested.
        MaxNet().HideBanner();
    }
    // A banner hidden while the card was up stays hidden when it closes.
    MaxNet().ShowBanner(platform::HouseAdBannerPlace::Bottom, Color::white());
    MobNet().ShowFullScreen(false, {}, {});
    // Hiding the banner under the card must cancel its return, not just leave it out of sight as
    // it already is.
    MaxNet().HideBanner();
    Step(static_cast<float>(MobNet().settings.interstitialSkipSeconds) + 0.1f);
    world.Tap(MobNet().closeButton());
    world.Frames(1);
    EXPECT_FALSE(bannerOnScreen());
    EXPECT_FALSE(MaxNet().bannerVisible());
}

TEST_F(HouseAdsTest, ADoNotSellPlayerIsServedWithRestrictedDataProcessingByAdMob) {
    Start(true);
    EXPECT_TRUE(max->doNotSell);
    // MAX would serve the ad here, yet AdMob has loaded its own interstitial during Start, and its
    // log line shows the restriction arrived.
    EXPECT_TRUE(
        world.log.Contains("Interstitial ad loaded with response : house ad (HouseAds), restricted "
                           "data processing"));
}

TEST_F(HouseAdsTest, PlayNowAndTheBannerOpenThePromotedTitlesStorePage) {
    // With a single title in both networks, the opened address is known whichever one is picked.
    for (auto* n : {&MaxNet(), &MobNet()})
        n->settings.titles = {{"Tile Garden", "Grow", "market://details?id=com.vimo.tilegarden", {}}};
    for (const char* serving : {"max", "adMob"}) {
        SCOPED_TRACE(serving);
        const bool maxServes = std::string(serving) == "max";
        // A failing MAX is what brings AdMob to serve in the second round.
        MaxNet().settings.failureRate = maxServes ? 0 : 1;
        AdManager& ads = Start();
        // Addresses from an earlier round would otherwise still be in the list compared below.
        world.urls.Clear();
        ads.ShowInterstitial([](bool) {});
        Step(0.2f);
        HouseAdNetwork& net = maxServes ? MaxNet() : MobNet();
        ASSERT_TRUE(net.fullScreenShowing());
        world.Tap("Install");
        EXPECT_EQ(world.urls.opened(), std::vector<std::string>{"market://details?id=com.vimo.tilegarden"});
        EXPECT_TRUE(net.fullScreenShowing()) << "the card stays until it is closed";
        Step(static_cast<float>(net.settings.interstitialSkipSeconds) + 0.1f);
        world.Tap(net.closeButton());
        Step(0.2f);
        world.runtime.Destroy(ads.node());
        world.Frames(1);
    }

    // The last round left MAX failing; the banner below needs it to load again.
    MaxNet().settings.failureRate = 0;
    AdManager& ads = Start();
    int clicked = 0;
    ads.BannerAdClicked += [&] { ++clicked; };
    ads.ShowBanner();
    world.urls.Clear();
    world.Tap("HouseAdBanner");
    Step(0.1f);
    EXPECT_EQ(world.urls.opened(), std::vector<std::string>{"market://details?id=com.vimo.tilegarden"});
    // The click reaches the game's own event as well as opening the store page, and only once.
    EXPECT_EQ(clicked, 1);
}

}  // namespace
}  // namespace vimo::testing
