/*
 * Checks the MAX and AdMob adapters on their own: retry waits, answers given before the SDKs are
 * ready or when nothing is loaded, banners set up again after being destroyed, and AdMob's second
 * rewarded unit. The tests start both through the facade and then mostly call Max() or Mob()
 * directly, which leaves out the facade's pacing and its fallback from one network to the other.
 * Queued load outcomes are used up first, and after them the unit's default outcome applies, or no
 * answer if that was reset.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/libs/ads/AdsFixture.h"

namespace vimo::testing {
namespace {

using platform::LoadOutcome;
using platform::ShowOutcome;

// Seconds between successive load requests of one unit, measured on the runtime's real-time clock.
struct LoadTimes {
    std::vector<double> at;
    // Readings of 10, 12 and 16 give gaps of 2 and 4. Fewer than two readings give an empty list.
    std::vector<double> Gaps() const {
        std::vector<double> g;
        for (size_t i = 1; i < at.size(); ++i) g.push_back(at[i] - at[i - 1]);
        return g;
    }
};

TEST_F(AdsFixture, FailedLoadsBackOffTwoToSixtyFourSecondsAndASuccessResetsTheWait) {
    struct Unit {
        const char* name;
        std::function<int()> loads;
        std::function<void(LoadOutcome)> script;
    };
    // The lambdas reach max and mob through the fixture, not through copies, so they still work
    // after SetUp has replaced both fakes in the loop below.
    const Unit units[] = {
        {"max interstitial", [&] { return max->Count("LoadInterstitial max-i"); },
         [&](LoadOutcome o) { max->Script("max-i").loads.push_back(o); }},
        {"max rewarded", [&] { return max->Count("LoadRewardedAd max-r"); },
         [&](LoadOutcome o) { max->Script("max-r").loads.push_back(o); }},
        {"max banner", [&] { return max->Count("LoadBanner max-b"); },
         [&](LoadOutcome o) { max->Script("max-b").loads.push_back(o); }},
        {"admob interstitial", [&] { return mob->Count("LoadInterstitialAd mob-i"); },
         [&](LoadOutcome o) { mob->Script("mob-i").loads.push_back(o); }},
        {"admob second rewarded", [&] { return mob->Count("LoadRewardedAd mob-r2"); },
         [&](LoadOutcome o) { mob->Script("mob-r2").loads.push_back(o); }},
        {"admob banner", [&] { return mob->Count("LoadAd mob-b"); },
         [&](LoadOutcome o) { mob->Script("mob-b").loads.push_back(o); }},
    };
    for (const auto& u : units) {
        SCOPED_TRACE(u.name);
        TearDown();
        SetUp();
        // Seven failures in a row, then a success.
        for (int i = 0; i < 7; ++i) u.script(LoadOutcome::NoFill);
        // The eighth request fills, so no further retry follows and the measured series ends with
        // seven gaps.
        u.script(LoadOutcome::Fill);
        AdManager& ads = Start();
        LoadTimes times;
        // Start has already settled for a few frames since the first request, so this reading is
        // slightly late; the tolerance of 0.1 seconds takes that up.
        times.at.push_back(world.runtime.time.realtimeSinceStartup);
        int seen = u.loads();
        ASSERT_EQ(seen, 1);
        // A wait counted in scaled time would stand still here and the loop would run out without
        // a single retry.
        world.runtime.time.timeScale = 0;  // the wait counts real time, not game time
        // The seven waits add up to 190 seconds. The limit of 12000 frames is 200 seconds at 60
        // frames a second, enough to finish while still ending if the retries stop.
        for (int frame = 0; frame < 60 * 200 && times.at.size() < 8; ++frame) {
            // Lets the AdMob threads deliver their failure before the frame runs, so that thread
            // timing does not add to the measured wait.
            mob->Drain();
            world.Frames(1);
            if (u.loads() != seen) {
                seen = u.loads();
                times.at.push_back(world.runtime.time.realtimeSinceStartup);
            }
        }
        // Restored because the world carries over to the next unit; TearDown and SetUp do not
        // replace it.
        world.runtime.time.timeScale = 1;
        const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64};
        const auto gaps = times.Gaps();
        // Asserted first, since the loop below indexes the gaps up to the expected length.
        ASSERT_GE(gaps.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 0.1) << "gap " << i;
        world.runtime.Destroy(ads.node());
        world.Frames(1);
    }
}

TEST_F(AdsFixture, ASuccessfulLoadMakesTheNextFailureWaitTwoSecondsAgain) {
    // Three failures and a fill for the start, with a fourth failure added below for the load that
    // follows the show.
    max->Script("max-i").loads = {LoadOutcome::NoFill, LoadOutcome::NoFill, LoadOutcome::NoFill,
                                  LoadOutcome::Fill};
    max->Script("max-i").shows = {ShowOutcome::Complete};
    max->Script("max-i").loads.push_back(LoadOutcome::NoFill);
    Start();
    // Requests fall at about 0, 2, 6 and 14 seconds, so 14.5 seconds are enough to see the fourth
    // one fill.
    world.Step(2 + 4 + 8 + 0.5f);
    ASSERT_EQ(max->Count("LoadInterstitial max-i"), 4);
    ASSERT_TRUE(Max().IsInterstitialReady());
    Max().ShowInterstitial({});  // the close loads the next one, which fails
    Settle();
    ASSERT_EQ(max->Count("LoadInterstitial max-i"), 5);
    // Had the count of failures not been reset, this one would be the fourth and wait 16 seconds.
    // The retry has to come between 1.8 and 2.2 seconds instead.
    world.Step(1.8f);
    EXPECT_EQ(max->Count("LoadInterstitial max-i"), 5);
    world.Step(0.4f);
    EXPECT_EQ(max->Count("LoadInterstitial max-i"), 6);
}

TEST_F(AdsFixture, ShowRequestsBeforeTheSdksAreReadyAnswerAtOnce) {
    max->autoInitialize = false;
    mob->autoInitialize = false;
    Start();
    std::vector<bool> inter;
    Max().ShowInterstitial([&](bool r) { inter.push_back(r); });
    Mob().ShowInterstitial([&](bool r) { inter.push_back(r); });
    // There is no Settle before this check, so both callbacks must have run inside the calls.
    EXPECT_EQ(inter, (std::vector<bool>{false, false}));
    EXPECT_EQ(world.log.Count("ShowInterstitial() --> Not initialized!"), 2);

    std::vector<AdManager::RewardedAdResult> rewarded;
    Max().ShowRewardedAd([&](AdManager::RewardedAdResult r) { rewarded.push_back(r); });
    EXPECT_FALSE(Mob().ShowRewardedAd([&](AdManager::RewardedAdResult r) { rewarded.push_back(r); }));
    // A single entry, from MAX. AdMob refuses through its return value and leaves the callback
    // alone, so a caller that relies on the callback alone would wait in vain.
    EXPECT_EQ(rewarded,
              std::vector<AdManager::RewardedAdResult>{AdManager::RewardedAdResult::NotInitialized});
    EXPECT_TRUE(world.log.Contains("ShowRewardedAd() --> Initializing!"));

    EXPECT_FALSE(Max().TryShowBanner());
    EXPECT_FALSE(Mob().TryShowBannerView());
    EXPECT_TRUE(world.log.Contains("MaxAdManager --> TryShowBanner() --> Initializing!"));
    EXPECT_TRUE(world.log.Contains("AdMobManager --> TryShowBannerView() --> Initializing!"));
    EXPECT_EQ(mob->bannersCreated, 0);
}

TEST_F(AdsFixture, DestroyedBannersAreSetUpAgainByTheNextShow) {
    Start();
    ASSERT_TRUE(Max().TryShowBanner());
    ASSERT_TRUE(Mob().TryShowBannerView());
    Max().DestroyBanner();
    Mob().DestroyBannerView();
    // The first show after a destroy returns false because the new banner has yet to load, but
    // that same call is what creates it, as the counts of two confirm.
    EXPECT_FALSE(Max().TryShowBanner());
    EXPECT_FALSE(Mob().TryShowBannerView());
    EXPECT_EQ(max->Count("CreateBanner max-b BottomCenter"), 2);
    EXPECT_EQ(mob->bannersCreated, 2);
    Settle();
    // The adapter does not remember the show that returned false, so the loaded banner stays
    // hidden until it is asked for again.
    EXPECT_FALSE(mob->bannerVisible()) << "a banner loads hidden";
    EXPECT_TRUE(Max().TryShowBanner());
    EXPECT_TRUE(Mob().TryShowBannerView());
}

TEST_F(AdsFixture, AdMobInterstitialStillLoadingAnswersFalseAndAsksForNothingNew) {
    mob->Script("mob-i").defaultLoad.reset();
    Start();
    std::vector<bool> r;
    Mob().ShowInterstitial([&](bool v) { r.push_back(v); });
    EXPECT_EQ(r, std::vector<bool>{false});
    // The one request is from the start. A show while a load is open must not start a second load
    // of the same unit.
    EXPECT_EQ(mob->Count("LoadInterstitialAd mob-i"), 1);
}

TEST_F(AdsFixture, AdMobLoadAnsweredWithNeitherAdNorErrorCountsAsFailed) {
    mob->answerWithNeither = true;
    Start();
    EXPECT_TRUE(
        world.log.Contains("Unexpected error: Interstitial load event fired with null ad and null error."));
    EXPECT_TRUE(
        world.log.Contains("Unexpected error: Rewarded load event fired with null ad and null error."));
    // An empty answer takes the same path as a failure and counts towards the backoff. The value
    // is still one because the first retry is two seconds away, longer than Start settles.
    EXPECT_EQ(Mob().retryAttemptInterstitial(), 1);
}

TEST_F(AdsFixture, SecondRewardedUnitServesWhenTheFirstCannot) {
    // The first request fails and, with the default reset, the retry stays unanswered, so mob-r
    // remains empty for the rest of this part.
    mob->Script("mob-r").loads = {LoadOutcome::NoFill};
    mob->Script("mob-r").defaultLoad.reset();
    Start();
    ASSERT_TRUE(Mob().IsRewardedAdReady()) << "the second unit is ready";
    std::vector<AdManager::RewardedAdResult> got;
    EXPECT_TRUE(Mob().ShowRewardedAd([&](AdManager::RewardedAdResult r) { got.push_back(r); }));
    Settle();
    EXPECT_EQ(got, std::vector<AdManager::RewardedAdResult>{AdManager::RewardedAdResult::Rewarded});

    settings = TestAdSettings(true, false);
    TearDown();
    SetUp();
    // The world outlives SetUp and with it the facade started above, which was set up with the
    // second unit. It has to go before the new settings can take effect.
    world.runtime.Destroy(AdManager::Instance().node());
    world.Frames(1);
    mob->Script("mob-r").loads = {LoadOutcome::NoFill};
    mob->Script("mob-r").defaultLoad.reset();
    Start();
    EXPECT_FALSE(Mob().IsRewardedAdReady());
    EXPECT_FALSE(Mob().ShowRewardedAd([&](AdManager::RewardedAdResult r) { got.push_back(r); }));
}

TEST_F(AdsFixture, RewardedClosedEarlyIsCancelledAndARewardIsNeverFollowedByCancelled) {
    for (auto outcome : {ShowOutcome::Complete, ShowOutcome::CloseEarly}) {
        SCOPED_TRACE(platform::ToString(outcome));
        TearDown();
        SetUp();
        max->Script("max-r").defaultShow = outcome;
        mob->Script("mob-r").defaultShow = outcome;
        // Collects the mute calls in order: true when sound goes off, false when it comes back.
        std::vector<bool> audio;
        Start({}, {}, [&](bool mute) { audio.push_back(mute); });
        const auto expected = outcome == ShowOutcome::Complete ? AdManager::RewardedAdResult::Rewarded
                                                               : AdManager::RewardedAdResult::Cancelled;
        std::vector<AdManager::RewardedAdResult> maxGot, mobGot;
        Max().ShowRewardedAd([&](AdManager::RewardedAdResult r) { maxGot.push_back(r); });
        Mob().ShowRewardedAd([&](AdManager::RewardedAdResult r) { mobGot.push_back(r); });
        Settle();
        EXPECT_EQ(maxGot, std::vector<AdManager::RewardedAdResult>{expected});
        EXPECT_EQ(mobGot, std::vector<AdManager::RewardedAdResult>{expected});
        // Two rewarded ads were shown, yet there is one off and on pair, so the AdMob adapter does
        // not use this hook.
        EXPECT_EQ(audio, (std::vector<bool>{true, false})) << "music off while the MAX ad plays";
        EXPECT_EQ(max->Count("LoadRewardedAd max-r"), 2) << "the next ad is loaded once this one is closed";
        world.runtime.Destroy(AdManager::Instance().node());
        world.Frames(1);
    }
}

TEST_F(AdsFixture, MaxInterstitialAudioHookAndNotReadyReload) {
    std::vector<bool> audio;
    max->Script("max-i").shows = {ShowOutcome::FailToShow, ShowOutcome::Complete};
    Start({}, {}, [&](bool mute) { audio.push_back(mute); });
    std::vector<bool> got;
    Max().ShowInterstitial([&](bool r) { got.push_back(r); });
    Settle();
    Max().ShowInterstitial([&](bool r) { got.push_back(r); });
    Settle();
    EXPECT_EQ(got, (std::vector<bool>{false, true}));
    // The failed show has its own pair. Sound must come back after a failure too, or the game
    // would stay silent until the next ad.
    EXPECT_EQ(audio, (std::vector<bool>{true, false, true, false}));

    // Reset after Start, so the ad loaded then can still be shown, while the request for its
    // replacement stays unanswered.
    max->Script("max-r").defaultLoad.reset();
    Max().ShowRewardedAd([](AdManager::RewardedAdResult) {});  // the loaded one
    Settle();
    std::vector<AdManager::RewardedAdResult> r;
    // Taken after that replacement was requested, so the difference below comes from the refused
    // show alone.
    const int loads = max->Count("LoadRewardedAd max-r");
    Max().ShowRewardedAd([&](AdManager::RewardedAdResult v) { r.push_back(v); });
    EXPECT_EQ(r, std::vector<AdManager::RewardedAdResult>{AdManager::RewardedAdResult::NotLoaded});
    // Unlike the AdMob interstitial, a MAX rewarded ad that is not ready is requested again by the
    // show call, even while the last request is still open.
    EXPECT_EQ(max->Count("LoadRewardedAd max-r"), loads + 1);
}

}  // namespace
}  // namespace vimo::testing
