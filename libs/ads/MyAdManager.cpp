#include "libs/ads/MyAdManager.h"

namespace vimo {

bool MyAdManager::IsBannerViewVisible() { return false; }
bool MyAdManager::ShouldDisplayBannerView() { return false; }
bool MyAdManager::IsInterstitialAdReady() { return false; }
bool MyAdManager::IsRewardedAdReady() { return false; }
void MyAdManager::ShowBanner() {}
void MyAdManager::HideBanner() {}
void MyAdManager::DestroyBanner() {}

void MyAdManager::ShowInterstitial(std::function<void(bool)> onComplete) {
    if (onComplete) onComplete(false);
}

void MyAdManager::ShowRewardedAd(std::function<void(AdManager::RewardedAdResult)> onComplete) {
    if (onComplete) onComplete(AdManager::RewardedAdResult::NotInitialized);
}

}  // namespace vimo
