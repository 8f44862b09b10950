/*
 * Sets up what an ad test needs: a game world, a fake SDK for each network and settings with short
 * unit ids. Start runs Init on the AdManager singleton and settles, so loads with a scripted or
 * default outcome are answered when it returns. Max() and Mob() dereference the adapters of the
 * current instance without a check, so they belong after Start.
 */
#pragma once
// A world with both fake ad SDKs and the facade's settings, for the facade and adapter tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "libs/ads/AdManager.h"
#include "libs/ads/AdManagerSettings.h"
#include "libs/ads/AdMobManager.h"
#include "libs/ads/MaxAdManager.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "platform/ads_admob/FakeMobileAds.h"
#include "platform/ads_max/FakeMaxSdk.h"
#include "tests/support/World.h"

namespace vimo::testing {

// The ids differ by network and format, so a recorded call such as "LoadRewardedAd mob-r2" names
// its unit without doubt. The Android fields alone are filled, so tests must leave isIos off.
inline AdManagerSettings TestAdSettings(bool interstitialBackfill = true, bool secondRewarded = true) {
    AdManagerSettings s;
    s._isAdMobInterstitialBackFillUse = interstitialBackfill;
    s._isAdMob2NdRewardedBackFillUse = secondRewarded;
    s._maxAndroidBannerAdUnitId = "max-b";
    s._maxAndroidInterstitialAdUnitId = "max-i";
    s._maxAndroidRewardedAdUnitId = "max-r";
    s._adMobAndroidBannerAdUnitId = "mob-b";
    s._adMobAndroidInterstitialAdUnitId = "mob-i";
    s._adMobAndroidRewardedAdUnitId = "mob-r";
    s._adMobAndroidRewardedAdUnitIdSecond = "mob-r2";
    s._maxSdkKey = "test-key";
    return s;
}

class AdsFixture : public ::testing::Test {
  protected:
    using Result = AdManager::RewardedAdResult;

    // Declared before the fakes, which are built on its runtime, so that it is destroyed after
    // them.
    World world;
    std::unique_ptr<platform::FakeMaxSdk> max;
    std::unique_ptr<platform::FakeMobileAds> mob;
    AdManagerSettings settings = TestAdSettings();

    // Some tests call TearDown and SetUp again halfway. That gives new fakes, while the world, the
    // settings and a started facade carry over.
    void SetUp() override {
        ThreadDispatcher::Init();
        world.Frames(1);
        max = std::make_unique<platform::FakeMaxSdk>(world.runtime);
        mob = std::make_unique<platform::FakeMobileAds>(world.runtime);
    }
    void TearDown() override {
        // The SDKs go before the world, as they would outlive nothing of the game's.
        mob->Drain();
        mob.reset();
        max.reset();
    }

    // Lets SDK threads finish and the main thread handle what they queued, a few rounds deep.
    void Settle(int rounds = 4) {
        // One round is often not enough: a frame may react to an answer with a new request, such
        // as the reload after a closed ad, whose own answer needs the next round.
        for (int i = 0; i < rounds; ++i) {
            mob->Drain();
            world.Frames(1);
        }
    }

    AdManager& Start(AdManager::BoolGetter showInterstitial = {}, AdManager::IntervalGetter interval = {},
                     AdManager::AudioMuteStateSetter audio = {}, bool doNotSell = false,
                     AdManager::BannerPosition position = AdManager::BannerPosition::BottomCenter) {
        AdManager& ads = AdManager::Instance();
        ads.Init(settings, position, Color{1, 1, 1, 1}, {}, {}, {}, std::move(showInterstitial),
                 std::move(interval), std::move(audio), doNotSell);
        Settle();
        return ads;
    }
    MaxAdManager& Max() { return *AdManager::Instance().maxAdManager(); }
    AdMobManager& Mob() { return *AdManager::Instance().adMobManager(); }
};

}  // namespace vimo::testing
