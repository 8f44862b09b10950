/*
 * Drives the ad facade and its MAX and AdMob adapters against scripted fake SDKs, from start-up
 * through banners, interstitials and rewarded videos to revenue reports. The fakes record the
 * calls they get and answer loads and shows as scripted. Settle lets pending answers arrive, so a
 * check before it sees the immediate effect and a check after it the final one. Scripts are set
 * before Start, because starting already requests the ads. Tests that start the facade several
 * times destroy its node and run a frame after each round.
 */
#include "libs/ads/AdManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/libs/ads/AdsFixture.h"

namespace vimo::testing {
namespace {

using platform::LoadOutcome;
using platform::ShowOutcome;

TEST_F(AdsFixture, InitStartsBothNetworksSideBySideAndSetsUpEveryFormat) {
    int maxReady = 0, mobReady = 0;
    AdManager& ads = AdManager::Instance();
    ads.MaxAdInitialized += [&] { ++maxReady; };
    ads.AdMobInitialized += [&] { ++mobReady; };
    // With automatic completion off, both starts stay pending until CompleteInitialization, so the
    // test can finish AdMob first and see that MAX's event has not fired yet.
    max->autoInitialize = false;
    mob->autoInitialize = false;
    // The last argument is the do-not-sell choice. MAX receives it as doNotSell, AdMob as
    // restricted data processing in its request configuration.
    ads.Init(settings, AdManager::BannerPosition::BottomCenter, Color{1, 1, 1, 1}, {}, {}, {}, {}, {}, {},
             true);
    // Both starts are requested before either has finished.
    EXPECT_EQ(mob->Count("Initialize"), 1);
    EXPECT_EQ(max->Count("InitializeSdk"), 1);
    EXPECT_EQ(max->sdkKey, "test-key");
    EXPECT_TRUE(max->hasUserConsent);
    EXPECT_TRUE(max->doNotSell);
    EXPECT_FALSE(max->creativeDebuggerEnabled);
    EXPECT_EQ(mob->requestConfiguration.tagForChildDirectedTreatment,
              platform::TagForChildDirectedTreatment::Unspecified);
    EXPECT_TRUE(mob->requestConfiguration.restrictedDataProcessing);

    mob->CompleteInitialization();
    Settle();
    EXPECT_EQ(mobReady, 1);
    EXPECT_EQ(maxReady, 0) << "AdMob's start does not wait for MAX, nor the other way round";
    max->CompleteInitialization();
    Settle();
    EXPECT_EQ(maxReady, 1);

    // The counts are exact: a format set up twice would show as 2. AdMob has two rewarded units in
    // these settings, mob-r and mob-r2, and each is loaded once.
    EXPECT_EQ(max->Count("CreateBanner max-b BottomCenter"), 1);
    EXPECT_EQ(max->Count("LoadInterstitial max-i"), 1);
    EXPECT_EQ(max->Count("LoadRewardedAd max-r"), 1);
    EXPECT_EQ(mob->Count("CreateBannerView mob-b Bottom adaptive-full-width"), 1);
    EXPECT_EQ(mob->Count("LoadInterstitialAd mob-i"), 1);
    EXPECT_EQ(mob->Count("LoadRewardedAd mob-r"), 1);
    EXPECT_EQ(mob->Count("LoadRewardedAd mob-r2"), 1);

    // A second start changes nothing.
    Max().Init(platform::MaxBannerPosition::TopLeft, true, true, {}, {}, false);
    Mob().Init(platform::AdPosition::Top, true, true);
    EXPECT_EQ(max->Count("InitializeSdk"), 1);
    EXPECT_EQ(mob->Count("Initialize"), 1);
}

TEST_F(AdsFixture, TheDoNotSellChoiceReachesBothNetworksEitherWay) {
    for (bool doNotSell : {false, true}) {
        SCOPED_TRACE(doNotSell);
        // Both fakes begin at the opposite value, so a choice that is not passed on fails in
        // either round: with doNotSell false they start at true and must end at false.
        max->doNotSell = !doNotSell;
        mob->requestConfiguration.restrictedDataProcessing = !doNotSell;
        // The search below returns the first match, so calls left from the round before would hide
        // the order of this one.
        mob->calls.clear();
        Start({}, {}, {}, doNotSell);
        EXPECT_EQ(max->doNotSell, doNotSell);
        EXPECT_EQ(mob->requestConfiguration.restrictedDataProcessing, doNotSell);
        auto at = [&](const char* call) { return std::find(mob->calls.begin(), mob->calls.end(), call); };
        // A configuration call that was not made gives end(), which is not less than any position,
        // so its absence fails here as well as a wrong order.
        EXPECT_LT(at("SetRequestConfiguration"), at("Initialize"))
            << "set before the SDK starts, so that no request goes without it";
        // A facade that has started ignores a second start. Its node is destroyed so that the next
        // round gets a new facade, which takes the new choice.
        world.runtime.Destroy(AdManager::Instance().node());
        world.Frames(1);
    }
}

TEST_F(AdsFixture, WithoutBackfillAdMobLoadsNoInterstitialAndKeepsOneRewardedUnit) {
    // The first flag switches the AdMob interstitial backfill, the second the extra rewarded unit.
    // With both off only mob-r is left of AdMob's full-screen ads.
    settings = TestAdSettings(false, false);
    Start();
    EXPECT_EQ(mob->Count("LoadInterstitialAd mob-i"), 0);
    EXPECT_EQ(mob->Count("LoadRewardedAd mob-r"), 1);
    EXPECT_EQ(mob->Count("LoadRewardedAd mob-r2"), 0);
    EXPECT_EQ(Mob().rewardedAdElements().size(), 1u);
}

TEST_F(AdsFixture, BannerPositionsMapOntoBothNetworks) {
    using B = AdManager::BannerPosition;
    using M = platform::MaxBannerPosition;
    using A = platform::AdPosition;
    struct Row {
        B facade;
        M max;
        A adMob;
    };
    // The three middle rows share AdMob's Center: CenterLeft and CenterRight keep their side on
    // MAX only.
    const Row rows[] = {
        {B::TopLeft, M::TopLeft, A::TopLeft},
        {B::TopCenter, M::TopCenter, A::Top},
        {B::TopRight, M::TopRight, A::TopRight},
        {B::Centered, M::Centered, A::Center},
        {B::CenterLeft, M::CenterLeft, A::Center},
        {B::CenterRight, M::CenterRight, A::Center},
        {B::BottomLeft, M::BottomLeft, A::BottomLeft},
        {B::BottomCenter, M::BottomCenter, A::Bottom},
        {B::BottomRight, M::BottomRight, A::BottomRight},
    };
    // The mapping functions need no started facade, so the table is checked before Start.
    AdManager& ads = AdManager::Instance();
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.facade));
        EXPECT_EQ(ads.MaxPositionOf(r.facade), r.max);
        EXPECT_EQ(ads.AdMobPositionOf(r.facade), r.adMob);
    }
    // One real start shows that the mapped position also arrives in the calls that create the
    // banners.
    Start({}, {}, {}, false, B::TopRight);
    EXPECT_EQ(max->Count("CreateBanner max-b TopRight"), 1);
    EXPECT_EQ(mob->Count("CreateBannerView mob-b TopRight adaptive-full-width"), 1);
}

TEST_F(AdsFixture, BannerWantedBeforeAnyLoadIsShownByTheFirstNetworkAndMaxReplacesAdMob) {
    // An empty default leaves a load unanswered until AnswerLoad, so the test decides which
    // network fills first.
    max->Script("max-b").defaultLoad.reset();  // both banners load slowly
    mob->Script("mob-b").defaultLoad.reset();
    AdManager& ads = Start();
    int shown = 0, hidden = 0;
    ads.BannerAdShown += [&] { ++shown; };
    ads.BannerAdHidden += [&] { ++hidden; };

    // With nothing loaded, ShowBanner only records the wish: ShouldDisplayBannerView turns true at
    // once, while IsBannerViewVisible waits for the first fill.
    ads.ShowBanner();
    EXPECT_FALSE(ads.IsBannerViewVisible());
    EXPECT_TRUE(ads.ShouldDisplayBannerView());
    ads.ShowBanner();  // already wanted: asks nobody again
    EXPECT_EQ(max->Count("ShowBanner max-b"), 0);

    mob->AnswerLoad("mob-b", LoadOutcome::Fill);
    Settle();
    EXPECT_TRUE(mob->bannerVisible());
    EXPECT_TRUE(ads.IsBannerViewVisible());
    EXPECT_EQ(shown, 1);

    max->AnswerLoad("max-b", LoadOutcome::Fill);
    Settle();
    EXPECT_TRUE(max->bannerVisible);
    EXPECT_FALSE(mob->bannerVisible()) << "a MAX banner takes the place of the AdMob one";
    // BannerAdShown fires for each network's banner that goes up, so the change from AdMob to MAX
    // counts as a second showing.
    EXPECT_EQ(shown, 2);

    ads.HideBanner();
    EXPECT_FALSE(max->bannerVisible);
    EXPECT_FALSE(ads.IsBannerViewVisible());
    EXPECT_FALSE(ads.ShouldDisplayBannerView());
    // The change of network and the HideBanner call together raise BannerAdHidden just once, so a
    // listener does not hear of a hidden banner while another one takes its place.
    EXPECT_EQ(hidden, 1);
    ads.ShowBanner();
    // The first of the two calls came when the MAX banner filled while wanted, the second from the
    // ShowBanner above.
    EXPECT_EQ(max->Count("ShowBanner max-b"), 2) << "after HideBanner the networks are asked again";
}

TEST_F(AdsFixture, BannerEventsReachTheFacadeFromBothNetworks) {
    max->Script("max-b").loads = {LoadOutcome::NoFill};
    mob->Script("mob-b").loads = {LoadOutcome::Error};
    // Instance gives the facade before it is started. The handlers must be attached now, because
    // the scripted failures arrive during Start.
    AdManager& ads = AdManager::Instance();
    std::vector<std::string> events;
    ads.AnyBannerAdLoadFailed += [&] { events.push_back("any"); };
    ads.MaxBannerAdLoadFailed += [&] { events.push_back("max"); };
    ads.AdMobBannerAdLoadFailed += [&] { events.push_back("admob"); };
    ads.BannerAdClicked += [&] { events.push_back("click"); };
    Start();
    // The order in which the two networks fail is not part of the contract, so the names are
    // sorted. Each failure raises the network's own event and the common one: two networks, four
    // entries.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"admob", "any", "any", "max"}));
    events.clear();
    max->ClickBanner("max-b");
    mob->ClickBanner();
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"click", "click"}));

    ads.DestroyBanner();
    EXPECT_EQ(max->Count("DestroyBanner max-b"), 1);
    EXPECT_FALSE(ads.ShouldDisplayBannerView());
}

TEST_F(AdsFixture, InterstitialPacingFollowsTheShowHookAndTheInterval) {
    bool allowed = false;
    // The first hook decides whether an interstitial may show now, the second gives the pause
    // between two of them in seconds. The first captures `allowed` by reference and is asked again
    // for each request, so changing the variable takes effect without a new start.
    AdManager& ads = Start([&] { return allowed; }, [] { return 30; });
    std::vector<bool> results;
    ads.ShowInterstitial([&](bool r) { results.push_back(r); });
    // The refusal has to arrive inside the call: there is no Settle before this check.
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_EQ(max->Count("ShowInterstitial max-i"), 0) << "a refused interstitial calls no network";
    EXPECT_FALSE(ads.IsInterstitialAdReady());

    allowed = true;
    EXPECT_TRUE(ads.IsInterstitialAdReady()) << "before any interstitial has closed there is no wait";
    ads.ShowInterstitial([&](bool r) { results.push_back(r); });
    Settle();
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    EXPECT_GT(ads.lastInterstitialShownTime(), 0);

    // 29 s after the close lies inside the 30 s pause; another 1.1 s makes 30.1 s and ends it. The
    // show hook allows everything by now, so only the interval can refuse.
    world.Step(29.f);
    EXPECT_FALSE(ads.ShouldShowInterstitial());
    world.Step(1.1f);
    EXPECT_TRUE(ads.ShouldShowInterstitial());
}

TEST_F(AdsFixture, InterstitialThatMaxCannotShowGoesToAdMobOnlyWithTheSwitch) {
    for (bool backfill : {true, false}) {
        SCOPED_TRACE(backfill);
        settings = TestAdSettings(backfill, true);
        // Each round gets new fakes, so scripts and call counts start from nothing. The expected
        // values rely on SetUp leaving the settings chosen above in place.
        TearDown();
        SetUp();
        max->Script("max-i").shows = {ShowOutcome::FailToShow};
        AdManager& ads = Start();
        std::vector<bool> results;
        ads.ShowInterstitial([&](bool r) { results.push_back(r); });
        Settle();
        EXPECT_EQ(results, std::vector<bool>{backfill}) << "exactly one answer: AdMob's when it is tried";
        // With the switch on, AdMob loads once at the start and once more after its ad was used,
        // which makes 2. With it off, AdMob is not asked for an interstitial at all.
        EXPECT_EQ(mob->Count("LoadInterstitialAd mob-i"), backfill ? 2 : 0);
        world.runtime.Destroy(ads.node());
        world.Frames(1);
    }
}

// Starting play asks for an interstitial twice in one frame; whichever network shows the first,
// the second request ends at once and nothing else goes on screen until the first has closed.
TEST_F(AdsFixture, OneFullScreenAdAtATimeWhicheverNetworkShowsIt) {
    for (bool maxFills : {true, false}) {
        SCOPED_TRACE(maxFills ? "MAX shows" : "AdMob backfill shows");
        TearDown();
        SetUp();
        // With no MAX fill, the facade can only be ready through AdMob's loaded interstitial, so
        // the same requests below take the backfill path.
        if (!maxFills) max->Script("max-i").defaultLoad = platform::LoadOutcome::NoFill;
        AdManager& ads = Start();
        ASSERT_TRUE(ads.IsInterstitialAdReady());
        ASSERT_TRUE(Mob().IsInterstitialReady());
        std::vector<bool> first, second;
        std::vector<Result> rewarded;
        // No Settle runs between the three requests, so the first ad is still on screen when the
        // other two are made.
        ads.ShowInterstitial([&](bool r) { first.push_back(r); });
        EXPECT_TRUE(ads.IsFullScreenAdShowing());
        ads.ShowInterstitial([&](bool r) { second.push_back(r); });
        ads.ShowRewardedAd([&](Result r) { rewarded.push_back(r); });
        EXPECT_EQ(second, std::vector<bool>{false}) << "refused at once";
        // A video refused because another ad is showing ends with NotLoaded, the same answer as
        // when no network has one.
        EXPECT_EQ(rewarded, std::vector<Result>{Result::NotLoaded});
        EXPECT_EQ(max->Count("ShowInterstitial max-i"), maxFills ? 1 : 0);
        EXPECT_EQ(max->Count("ShowRewardedAd max-r"), 0);
        Settle();
        EXPECT_EQ(first, std::vector<bool>{true}) << "the ad on screen still ends with its close";
        EXPECT_EQ(second, std::vector<bool>{false});
        EXPECT_FALSE(ads.IsFullScreenAdShowing());
        if (maxFills) {
            EXPECT_TRUE(Mob().IsInterstitialReady()) << "AdMob's interstitial was never shown";
        }
        world.runtime.Destroy(ads.node());
        world.Frames(1);
    }
}

// Each network keeps the ad it is showing: a request to the adapter meanwhile answers at once and
// neither destroys that ad nor takes over its callback.
TEST_F(AdsFixture, ARequestWhileAnAdMobAdShowsKeepsThatAdAndItsOneCallback) {
    Start();
    std::vector<bool> first, second;
    // The adapter is called directly here, past the facade, so its own guard has to refuse the
    // later requests.
    Mob().ShowInterstitial([&](bool r) { first.push_back(r); });
    // Taken after the first show has begun, so the comparison below sees only loads caused by the
    // refused requests.
    const int loads = mob->Count("LoadInterstitialAd mob-i");
    Mob().ShowInterstitial([&](bool r) { second.push_back(r); });
    std::vector<Result> rewardedFirst, rewardedSecond;
    // The two formats refuse differently. ShowRewardedAd returns false and leaves its callback
    // uncalled, whereas ShowInterstitial reports false through the callback. A caller of the
    // rewarded form must therefore look at the return value.
    EXPECT_FALSE(Mob().ShowRewardedAd([&](Result r) { rewardedSecond.push_back(r); }))
        << "no video over the interstitial";
    EXPECT_EQ(second, std::vector<bool>{false});
    EXPECT_EQ(mob->Count("LoadInterstitialAd mob-i"), loads) << "no load replaced the ad on screen";
    Settle();
    EXPECT_EQ(first, std::vector<bool>{true});
    EXPECT_EQ(second, std::vector<bool>{false});

    // The same for a rewarded video: its reward and its one result stay with the first caller.
    ASSERT_TRUE(Mob().ShowRewardedAd([&](Result r) { rewardedFirst.push_back(r); }));
    EXPECT_FALSE(Mob().ShowRewardedAd([&](Result r) { rewardedSecond.push_back(r); }));
    Mob().ShowInterstitial([&](bool r) { second.push_back(r); });
    Settle();
    EXPECT_EQ(rewardedFirst, std::vector<Result>{Result::Rewarded});
    EXPECT_TRUE(rewardedSecond.empty());
    // One false comes from the request made during the interstitial, the other from the request
    // made during the video.
    EXPECT_EQ(second, (std::vector<bool>{false, false}));
}

TEST_F(AdsFixture, RewardedResultsReachTheCallerOnceWithAdMobAsFallback) {
    struct Case {
        const char* name;
        std::optional<ShowOutcome> maxShow;  // empty: MAX has nothing loaded
        ShowOutcome adMobShow;
        // The whole list is compared, so a second answer to one request fails as surely as a
        // missing or wrong one.
        std::vector<Result> expected;
        bool adMobShown;
    };
    // AdMob steps in only when MAX has put nothing on screen. A MAX video closed early was shown,
    // so the request ends as Cancelled and the user is not sent into a second video. When AdMob's
    // show fails too, the caller gets that failure as the final result.
    const Case cases[] = {
        {"max rewards", ShowOutcome::Complete, ShowOutcome::Complete, {Result::Rewarded}, false},
        {"max closed early", ShowOutcome::CloseEarly, ShowOutcome::Complete, {Result::Cancelled}, false},
        {"max fails to show", ShowOutcome::FailToShow, ShowOutcome::Complete, {Result::Rewarded}, true},
        {"max not loaded", std::nullopt, ShowOutcome::CloseEarly, {Result::Cancelled}, true},
        {"admob fails too",
         ShowOutcome::FailToShow,
         ShowOutcome::FailToShow,
         {Result::FailedToDisplay},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.maxShow)
            max->Script("max-r").defaultShow = *c.maxShow;
        else
            max->Script("max-r").defaultLoad.reset();
        // The fallback uses mob-r, so scripting that unit alone decides how an AdMob show ends.
        mob->Script("mob-r").defaultShow = c.adMobShow;
        AdManager& ads = Start();
        std::vector<Result> got;
        ads.ShowRewardedAd([&](Result r) { got.push_back(r); });
        Settle();
        EXPECT_EQ(got, c.expected);
        // One load belongs to the start; a second means the unit was used, and a failed show
        // counts as use too. The comparison works both ways: AdMob must also stay untouched in the
        // cases MAX has settled.
        EXPECT_EQ(mob->Count("LoadRewardedAd mob-r") == 2, c.adMobShown)
            << "AdMob reloads its unit after showing";
        world.runtime.Destroy(ads.node());
        world.Frames(1);
    }
}

TEST_F(AdsFixture, RewardedWithNothingAnywhereStillEndsWithAnAnswer) {
    // All three rewarded units stay unanswered, which differs from a failed load: the request must
    // end while the loads are still pending.
    max->Script("max-r").defaultLoad.reset();
    mob->Script("mob-r").defaultLoad.reset();
    mob->Script("mob-r2").defaultLoad.reset();
    AdManager& ads = Start();
    EXPECT_FALSE(ads.IsRewardedAdReady());
    auto task = ads.ShowRewardedAdAsync();
    Settle();
    ASSERT_TRUE(task.isDone()) << "an awaiting caller must not wait for ever";
    EXPECT_EQ(*task.result(), Result::NotLoaded);
}

TEST_F(AdsFixture, RevenueOfEveryMaxImpressionIsReportedAsAdImpression) {
    std::vector<std::vector<AdManager::AnalyticsParameter>> events;
    // Each MAX impression must reach this static hook once, whatever its format. The test makes
    // three: an interstitial, a rewarded video and a banner.
    AdManager::AnalyticsEventLogger = [&](const std::string& name,
                                          const std::vector<AdManager::AnalyticsParameter>& p) {
        EXPECT_EQ(name, "ad_impression");
        events.push_back(p);
    };
    max->networkName = "SomeNetwork";
    AdManager& ads = Start();
    ads.ShowInterstitial({});
    Settle();  // one full-screen ad at a time: the video once the interstitial has closed
    ads.ShowRewardedAd([](Result) {});
    max->PayBanner("max-b");
    Settle();
    // The hook is static and its lambda refers to the local `events`, so it must be cleared before
    // the test returns. It is done ahead of the ASSERT lines because a failing ASSERT leaves the
    // function at once.
    AdManager::AnalyticsEventLogger = nullptr;
    ASSERT_EQ(events.size(), 3u);
    for (const auto& p : events) {
        ASSERT_EQ(p.size(), 6u);
        const char* names[] = {"ad_platform", "ad_source", "ad_unit_name", "ad_format", "value", "currency"};
        for (int i = 0; i < 6; ++i) EXPECT_EQ(p[i].name, names[i]);
        EXPECT_EQ(std::get<std::string>(p[0].value), "AppLovin");
        EXPECT_EQ(std::get<std::string>(p[1].value), "SomeNetwork");
        EXPECT_DOUBLE_EQ(std::get<double>(p[4].value), 0.0125);
        EXPECT_EQ(std::get<std::string>(p[5].value), "USD");
    }
    // The interstitial was settled before the other two ads were touched, so its report is the
    // first. The order of the video and the banner is left open.
    EXPECT_EQ(std::get<std::string>(events[0][2].value), "max-i");
    EXPECT_EQ(std::get<std::string>(events[0][3].value), "INTER");
}

TEST_F(AdsFixture, AFailingRevenueReportIsLoggedAndGoesNoFurther) {
    AdManager::AnalyticsEventLogger = [](const std::string&,
                                         const std::vector<AdManager::AnalyticsParameter>&) {
        // Thrown inside the revenue handler: it must be caught there and its text logged, or it
        // would come out of the test's own calls below.
        throw std::runtime_error("analytics down");
    };
    Start();
    max->PayBanner("max-b");
    Settle();
    AdManager::AnalyticsEventLogger = nullptr;
    EXPECT_TRUE(world.log.Contains("AdManager --> OnMaxAdRevenuePaid() --> analytics down"));
}

}  // namespace
}  // namespace vimo::testing
