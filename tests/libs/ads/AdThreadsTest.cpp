// SDK callbacks from random threads, many of them: every reaction of the adapters and the facade
// happens on the main thread. Run under the thread sanitizer in CI.
#include <gtest/gtest.h>

#include <atomic>

#include "tests/libs/ads/AdsFixture.h"

namespace vimo::testing {
namespace {

TEST_F(AdsFixture, ThousandsOfCallbacksFromRandomThreadsAreAllHandledOnTheMainThread) {
    AdManager& ads = Start();
    int offMain = 0, results = 0, rewarded = 0, interstitials = 0, paid = 0;
    auto check = [&] {
        if (!world.runtime.IsMainThread()) ++offMain;
    };
    Mob().RewardedAdLoaded += check;
    Mob().RewardedAdPaid += [&] {
        check();
        ++paid;
    };
    Mob().InterstitialAdPaid += [&] {
        check();
        ++paid;
    };
    Mob().BannerViewClicked += check;
    ads.BannerAdClicked += check;

    // MAX has nothing, so every request goes through AdMob's threads.
    max->Script("max-r").defaultLoad = platform::LoadOutcome::NoFill;
    constexpr int kRounds = 400;
    for (int i = 0; i < kRounds; ++i) {
        mob->Script("mob-r").defaultShow =
            i % 3 == 0 ? platform::ShowOutcome::CloseEarly : platform::ShowOutcome::Complete;
        if (i % 5 == 0) mob->Script("mob-i").loads.push_back(platform::LoadOutcome::NoFill);
        ads.ShowRewardedAd([&](AdManager::RewardedAdResult r) {
            check();
            ++results;
            if (r == AdManager::RewardedAdResult::Rewarded) ++rewarded;
        });
        mob->ClickBanner();
        mob->PayBanner();
        Settle(2);
        // One full-screen ad at a time: the interstitial once the video has closed.
        Mob().ShowInterstitial([&](bool shown) {
            check();
            if (shown) ++interstitials;
        });
        Settle(2);
    }
    Settle(8);
    EXPECT_EQ(offMain, 0);
    EXPECT_GE(results, kRounds);
    EXPECT_GT(rewarded, kRounds / 2);
    EXPECT_GT(interstitials, kRounds / 2);
    EXPECT_GT(paid, kRounds);
}

}  // namespace
}  // namespace vimo::testing
