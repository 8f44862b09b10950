#pragma once
// The adapter between the facade and the MAX SDK (the SDK in use is MaxSdk::Current()). It starts
// the SDK, sets up each format once the SDK is ready, keeps one ad per format loaded (failed loads
// retry after 2, 4, 8, 16, 32, then 64 seconds of real time) and turns the SDK's notifications into
// results and events. MAX notifies on the main thread, so nothing here is queued.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "libs/ads/AdManager.h"
#include "platform/ads_max/MaxSdk.h"

namespace vimo {

class MaxAdManager : public Component {
  public:
    using InitState = AdManager::InitState;
    using RewardedAdResult = AdManager::RewardedAdResult;

    Event<> Initialized;
    Event<> BannerAdInitialized;
    Event<> BannerAdLoaded;
    Event<> BannerAdLoadFailed;
    Event<> BannerAdShown;
    Event<> BannerAdDestroyed;
    Event<> BannerAdClicked;
    Event<> RewardedAdLoaded;
    Event<const std::string&, const platform::MaxAdInfo&> AdRevenuePaid;

    bool IsBannerAdVisible() const { return _isBannerAdVisible; }

    void Init(platform::MaxBannerPosition bannerPosition, bool initializeBannerView,
              bool initializeInterstitialAd, std::optional<Color> bannerBackgroundColor,
              std::function<void(bool)> audioMuteStateSetter, bool cmpDoNotSell);

    bool TryShowBanner();
    void HideBanner();
    void DestroyBanner();
    bool IsInterstitialReady();
    void ShowInterstitial(std::function<void(bool)> onComplete);
    bool IsRewardedReady();
    void ShowRewardedAd(std::function<void(RewardedAdResult)> rewardedAdCallback);

    void ShowMediationDebugger();
    void InitializeBannerAds(platform::MaxBannerPosition bannerPosition,
                             std::optional<Color> bannerBackgroundColor);
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void LoadInterstitial();
    void LoadRewardedAd();

    const std::string& BannerAdUnitId() const;
    const std::string& InterstitialAdUnitId() const;
    const std::string& RewardedAdUnitId() const;
    InitState initializationState() const { return _initializationState; }
    bool IsFullScreenAdShowing() const { return _isInterstitialShowing || _isRewardedShowing; }

    void OnDestroy() override;

  private:
    void OnSdkInitialized(bool initializeBannerView, bool initializeInterstitialAd);
    void ScheduleRetry(int& retryAttempt, std::function<void()> load);

    bool _isBannerAdVisible = false;
    InitState _initializationState = InitState::NotInitialized;
    InitState _bannerInitializationState = InitState::NotInitialized;
    InitState _interstitialInitializationState = InitState::NotInitialized;
    InitState _rewardedInitializationState = InitState::NotInitialized;
    std::function<void(bool)> _interstitialShown;
    std::function<void(RewardedAdResult)> _rewardedAdCallback;
    std::function<void(bool)> _audioMuteStateSetter;
    bool _isBannerAdLoaded = false;
    int _retryAttemptBanner = 0, _retryAttemptInterstitial = 0, _retryAttemptRewarded = 0;
    bool _isRewarded = false;
    // A full-screen ad of ours is on screen, from its show until it is hidden or fails to display.
    bool _isInterstitialShowing = false, _isRewardedShowing = false;
    platform::MaxBannerPosition _bannerPosition = platform::MaxBannerPosition::TopLeft;
    std::optional<Color> _bannerBackgroundColor;

    platform::MaxSdk* _sdk = nullptr;
    int _initListener = 0;
    std::vector<int> _bannerListeners, _interstitialListeners, _rewardedListeners;
};

}  // namespace vimo
