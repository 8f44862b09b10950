#pragma once
// The adapter between the facade and the AdMob SDK (MobileAds::Current()), the backfill network.
// It keeps a banner, an interstitial and one or two rewarded ads loaded, retries failed loads with
// the same back-off as MAX and reports results and events to the facade. The SDK calls back on its
// own threads: every callback only captures its arguments and queues the work on ThreadDispatcher,
// so all state changes, results and events happen on the main thread, in arrival order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "libs/ads/AdManager.h"
#include "platform/ads_admob/MobileAds.h"

namespace vimo {

class AdMobManager;

// One paid impression as the SDK reports it, with what the adapter knows of the ad.
struct AdMobPaidImpression {
    std::string adUnitId;
    std::string adFormat;  // "BANNER", "INTER", "REWARDED": the labels MAX reports
    std::string adSource;  // the network that filled the ad, from its response info
    platform::AdValue value;
};

// One rewarded unit.
class RewardedAdElement {
  public:
    using RewardedAdResult = AdManager::RewardedAdResult;

    void InitRewardedElement(AdMobManager* parent, std::string rewardedAdUnitId);
    void RequestRewardedAd();
    void DestroyRewardedAd();
    bool IsRewardedAdReady() const;
    bool ShowRewardedAd(std::function<void(RewardedAdResult)> callback);

    const std::string& unitId() const { return _rewardedAdUnitId; }
    int retryAttempt() const { return _retryAttemptRewardedAd; }
    bool isLoading() const { return _isRewardedAdLoading; }
    bool isShowing() const { return _isShowing; }

  private:
    void OnLoaded(std::shared_ptr<platform::RewardedAd> ad, std::optional<platform::AdError> error);
    void OnFailedToLoad();
    void Finish(RewardedAdResult result);

    AdMobManager* _parent = nullptr;
    std::string _rewardedAdUnitId;
    std::shared_ptr<platform::RewardedAd> _rewardedAd;
    std::function<void(RewardedAdResult)> _rewardedAdCallback;
    int _retryAttemptRewardedAd = 0;
    bool _isRewardedAdLoading = false;
    bool _isRewardedAdRewardEarned = false;
    bool _isShowing = false;  // from the show until it closes or fails to open
    std::vector<int> _listeners;
};

class AdMobManager : public Component {
  public:
    using InitState = AdManager::InitState;
    using RewardedAdResult = AdManager::RewardedAdResult;

    bool IsBannerViewVisible() const { return _isBannerViewVisible; }
    Event<> Initialized;
    Event<> BannerAdInitialized;
    Event<> BannerViewLoaded;
    Event<> BannerViewLoadFailed;
    Event<> BannerViewShown;
    Event<> BannerViewClicked;
    Event<> BannerAdDestroyed;
    Event<> BannerViewAdPaid, InterstitialAdPaid, RewardedAdPaid;
    // Raised with each of the three above, carrying the impression (the facade reports it).
    Event<const AdMobPaidImpression&> AdPaid;
    Event<> RewardedAdLoaded;

    // restrictedDataProcessing: the player's do-not-sell choice, handed to the SDK's request
    // configuration before its start.
    void Init(platform::AdPosition bannerViewPosition, bool initializeBannerView,
              bool initializeInterstitialAd, bool restrictedDataProcessing = false);

    bool TryShowBannerView();
    void HideBannerView();
    void DestroyBannerView();
    void RequestBanner(platform::AdPosition position);

    // An interstitial or rewarded ad of this network is on screen.
    bool IsFullScreenAdShowing() const;
    bool IsInterstitialReady() const;
    void ShowInterstitial(std::function<void(bool)> onComplete);
    void RequestInterstitialAd();

    bool IsRewardedAdReady() const;
    bool ShowRewardedAd(std::function<void(RewardedAdResult)> callback);

    const std::string& BannerAdUnitId() const;
    const std::string& InterstitialAdUnitId() const;
    const std::string& RewardedAdUnitId() const;
    const std::string& RewardedAdUnitIdSecond() const;
    InitState initializationState() const { return _initializationState; }
    const std::vector<std::unique_ptr<RewardedAdElement>>& rewardedAdElements() const {
        return _rewardedAdElements;
    }
    int retryAttemptInterstitial() const { return _retryAttemptInterstitialAd; }

    // Runs `work` on the main thread in a later frame, unless the adapter is gone by then. Called
    // from SDK threads, so it reads nothing of the adapter: `alive` was captured on the main thread.
    static void Post(const std::shared_ptr<bool>& alive, std::function<void()> work);
    const std::shared_ptr<bool>& aliveFlag() const { return _alive; }
    // Starts the back-off wait after a failed load on this adapter, then runs `load`.
    void ScheduleRetry(int& retryAttempt, std::function<void()> load);
    platform::MobileAds* sdk() const { return _sdk; }

    void Awake() override;
    void OnDestroy() override;

  private:
    void OnInitialized(bool initializeBannerView, bool initializeInterstitialAd);
    void OnInterstitialLoaded(std::shared_ptr<platform::InterstitialAd> ad,
                              std::optional<platform::AdError> error);
    void OnInterstitialFailedToLoad();
    void DestroyInterstitial();
    void FinishInterstitial(bool shown);

    bool _isBannerViewVisible = false;
    InitState _bannerInitializationState = InitState::NotInitialized;
    std::function<void(bool)> _interstitialAdCallback;
    bool _isInterstitialAdLoading = false;
    bool _isInterstitialShowing = false;  // from the show until it closes or fails to open
    int _retryAttemptBannerView = 0, _retryAttemptInterstitialAd = 0;
    std::shared_ptr<platform::BannerView> _bannerView;
    std::shared_ptr<platform::InterstitialAd> _interstitialAd;
    InitState _initializationState = InitState::NotInitialized;
    platform::AdPosition _bannerViewPosition = platform::AdPosition::Top;
    bool _isBannerAdLoaded = false;
    std::vector<std::unique_ptr<RewardedAdElement>> _rewardedAdElements;

    platform::MobileAds* _sdk = nullptr;
    std::vector<int> _bannerListeners, _interstitialListeners;
    // Read by SDK threads to decide whether queued work may still run: set false on the main
    // thread when the adapter goes, checked again on the main thread before the work runs.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace vimo
