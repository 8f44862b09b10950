#pragma once
// What the game uses of the AdMob SDK: start-up, a banner view, interstitial and rewarded ads.
// The SDK calls back on threads of its own (load answers, every ad notification, the reward): a
// listener does nothing there but hand the work to the main thread. Ads are shared objects
// because an SDK thread may still be reporting on one the game has let go.
//
// The SDK in use is a runtime service: MobileAds::Current() is the one set with
// runtime.SetService<MobileAds>(...).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/common/SdkEvent.h"

namespace vimo::platform {

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ToString(AdPosition position);

struct AdSize {
    int width = 320;  // density-independent pixels; FullWidth means the whole screen width
    int height = 50;
    bool anchoredAdaptive = false;
    static constexpr int FullWidth = -1;
};

struct AdError {
    int code = 0;
    std::string message;
};

// An impression's value in micro-units of the currency.
struct AdValue {
    int64_t Value = 0;
    std::string CurrencyCode;
};

struct Reward {
    std::string Type;
    double Amount = 0;
};

enum class TagForChildDirectedTreatment { Unspecified, True, False };
struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
    // The network's restricted data processing, its form of a California or Virginia player's
    // "do not sell my data": every later request is served without selling the player's data.
    bool restrictedDataProcessing = false;
};

class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void LoadAd() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void Destroy() = 0;
    virtual std::string GetResponseInfo() const = 0;
    // The ad source (network) that filled the loaded ad, as the response info names it.
    virtual std::string GetAdSourceName() const = 0;
    SdkEvent<> OnBannerAdLoaded;
    SdkEvent<const AdError&> OnBannerAdLoadFailed;
    SdkEvent<> OnAdClicked;
    SdkEvent<const AdValue&> OnAdPaid;
};

class FullScreenAd {
  public:
    virtual ~FullScreenAd() = default;
    virtual bool CanShowAd() const = 0;
    virtual void Destroy() = 0;
    virtual std::string GetResponseInfo() const = 0;
    // The ad source (network) that filled the loaded ad, as the response info names it.
    virtual std::string GetAdSourceName() const = 0;
    SdkEvent<> OnAdFullScreenContentOpened;
    SdkEvent<> OnAdFullScreenContentClosed;
    SdkEvent<const AdError&> OnAdFullScreenContentFailed;
    SdkEvent<const AdValue&> OnAdPaid;
};

class InterstitialAd : public FullScreenAd {
  public:
    virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
  public:
    // The reward handler runs on an SDK thread before the close notification.
    virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
};

// A load answers with the ad or an error (in principle neither, which the game treats as a fault).
using InterstitialLoadCallback = std::function<void(std::shared_ptr<InterstitialAd>, std::optional<AdError>)>;
using RewardedLoadCallback = std::function<void(std::shared_ptr<RewardedAd>, std::optional<AdError>)>;

class MobileAds {
  public:
    virtual ~MobileAds() = default;
    static MobileAds* Current();

    virtual void SetiOSAppPauseOnBackground(bool pause) = 0;
    virtual void SetRequestConfiguration(const RequestConfiguration& configuration) = 0;
    virtual void Initialize(std::function<void()> onInitialized) = 0;

    virtual AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) = 0;
    virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void LoadInterstitialAd(const std::string& adUnitId, InterstitialLoadCallback onLoaded) = 0;
    virtual void LoadRewardedAd(const std::string& adUnitId, RewardedLoadCallback onLoaded) = 0;
};

}  // namespace vimo::platform
