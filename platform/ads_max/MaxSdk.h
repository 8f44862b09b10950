#pragma once
// What the game uses of the MAX ad SDK: the key and privacy flags, start-up, and per format the
// calls and notifications of one ad unit. The SDK raises every notification on the main thread, in
// a later frame than the call that caused it.
//
// The SDK in use is a runtime service: MaxSdk::Current() is the one set with
// runtime.SetService<MaxSdk>(...) (the desktop house-ad network, or a fake in tests).
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"

namespace vimo::platform {

enum class MaxBannerPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};
const char* ToString(MaxBannerPosition position);

struct MaxAdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;     // "BANNER", "INTER", "REWARDED"
    std::string networkName;  // the network that served the impression
    double revenue = 0;       // in US dollars
};

struct MaxErrorInfo {
    int code = 0;
    std::string message;
};

struct MaxReward {
    std::string label;
    int amount = 0;
};

class MaxSdk {
  public:
    virtual ~MaxSdk() = default;
    static MaxSdk* Current();

    virtual void SetSdkKey(const std::string& sdkKey) = 0;
    virtual void SetHasUserConsent(bool hasUserConsent) = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;
    virtual void InitializeSdk() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void SetCreativeDebuggerEnabled(bool enabled) = 0;
    virtual void ShowMediationDebugger() = 0;
    Event<> OnSdkInitializedEvent;

    virtual void CreateBanner(const std::string& adUnitId, MaxBannerPosition position) = 0;
    virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
    virtual void LoadBanner(const std::string& adUnitId) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;
    Event<const std::string&, const MaxAdInfo&> OnBannerAdLoadedEvent;
    Event<const std::string&, const MaxErrorInfo&> OnBannerAdLoadFailedEvent;
    Event<const std::string&, const MaxAdInfo&> OnBannerAdClickedEvent;
    Event<const std::string&, const MaxAdInfo&> OnBannerAdRevenuePaidEvent;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId) = 0;
    Event<const std::string&, const MaxAdInfo&> OnInterstitialLoadedEvent;
    Event<const std::string&, const MaxErrorInfo&> OnInterstitialLoadFailedEvent;
    Event<const std::string&, const MaxErrorInfo&, const MaxAdInfo&> OnInterstitialAdFailedToDisplayEvent;
    Event<const std::string&, const MaxAdInfo&> OnInterstitialHiddenEvent;
    Event<const std::string&, const MaxAdInfo&> OnInterstitialAdRevenuePaidEvent;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;
    Event<const std::string&, const MaxAdInfo&> OnRewardedAdLoadedEvent;
    Event<const std::string&, const MaxErrorInfo&> OnRewardedAdLoadFailedEvent;
    Event<const std::string&, const MaxErrorInfo&, const MaxAdInfo&> OnRewardedAdFailedToDisplayEvent;
    Event<const std::string&, const MaxAdInfo&> OnRewardedAdDisplayedEvent;
    Event<const std::string&, const MaxAdInfo&> OnRewardedAdHiddenEvent;
    Event<const std::string&, const MaxReward&, const MaxAdInfo&> OnRewardedAdReceivedRewardEvent;
    Event<const std::string&, const MaxAdInfo&> OnRewardedAdRevenuePaidEvent;
};

}  // namespace vimo::platform
