#pragma once
// The game's entry points into advertising. Until the ad networks are started (after privacy
// consent) every format answers "not ready" and a rewarded request ends as NotInitialized.
#include <functional>

#include "libs/ads/AdManager.h"

namespace vimo {

class MyAdManager {
  public:
    static bool IsBannerViewVisible();
    static bool ShouldDisplayBannerView();
    static bool IsInterstitialAdReady();
    static bool IsRewardedAdReady();
    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void ShowInterstitial(std::function<void(bool)> onComplete = {});
    static void ShowRewardedAd(std::function<void(AdManager::RewardedAdResult)> onComplete = {});
};

}  // namespace vimo
