#include "platform/ads_max/DesktopMaxSdk.h"

#include "engine/core/Log.h"
#include "platform/house_ads/HouseAdNetwork.h"

namespace vimo::platform {

DesktopMaxSdk::DesktopMaxSdk(Runtime& runtime) : runtime_(runtime) { runtime_.SetService<MaxSdk>(this); }

DesktopMaxSdk::~DesktopMaxSdk() {
    if (runtime_.GetService<MaxSdk>() == this) runtime_.SetService<MaxSdk>(nullptr);
}

HouseAdNetwork& DesktopMaxSdk::Network() { return HouseAdNetwork::For(runtime_, "max"); }

MaxAdInfo DesktopMaxSdk::Info(const std::string& unit, const char* format) {
    // A do-not-sell player is served the same house ads: nothing is personalised here anyway.
    return MaxAdInfo{unit, format, Network().settings.networkName, Network().settings.revenuePerImpression};
}

void DesktopMaxSdk::InitializeSdk() {
    Network().After(0.2, [this] {
        initialized_ = true;
        OnSdkInitializedEvent.Invoke();
    });
}

void DesktopMaxSdk::ShowMediationDebugger() {
    Debug::Log("DesktopMaxSdk: house-ad network \"" + Network().settings.networkName + "\", no mediation");
}

void DesktopMaxSdk::CreateBanner(const std::string&, MaxBannerPosition position) {
    bannerPosition_ = position;
}
void DesktopMaxSdk::SetBannerBackgroundColor(const std::string&, Color color) { bannerColor_ = color; }

void DesktopMaxSdk::Load(const std::string& unit, int format) {
    Network().Load([this, unit, format](bool filled) {
        loaded_[unit] = filled;
        static const char* names[] = {"BANNER", "INTER", "REWARDED"};
        if (filled) {
            auto info = Info(unit, names[format]);
            if (format == 0) OnBannerAdLoadedEvent.Invoke(unit, info);
            if (format == 1) OnInterstitialLoadedEvent.Invoke(unit, info);
            if (format == 2) OnRewardedAdLoadedEvent.Invoke(unit, info);
            return;
        }
        const MaxErrorInfo error{204, "No Fill"};
        if (format == 0) OnBannerAdLoadFailedEvent.Invoke(unit, error);
        if (format == 1) OnInterstitialLoadFailedEvent.Invoke(unit, error);
        if (format == 2) OnRewardedAdLoadFailedEvent.Invoke(unit, error);
    });
}

void DesktopMaxSdk::LoadBanner(const std::string& unit) { Load(unit, 0); }
void DesktopMaxSdk::ShowBanner(const std::string& unit) {
    const auto p = bannerPosition_;
    const bool top = p == MaxBannerPosition::TopLeft || p == MaxBannerPosition::TopCenter ||
                     p == MaxBannerPosition::TopRight;
    const bool bottom = p == MaxBannerPosition::BottomLeft || p == MaxBannerPosition::BottomCenter ||
                        p == MaxBannerPosition::BottomRight;
    auto info = Info(unit, "BANNER");
    Network().ShowBanner(top      ? HouseAdBannerPlace::Top
                         : bottom ? HouseAdBannerPlace::Bottom
                                  : HouseAdBannerPlace::Center,
                         bannerColor_, [this, unit, info] { OnBannerAdClickedEvent.Invoke(unit, info); });
    Network().After(0, [this, unit, info] { OnBannerAdRevenuePaidEvent.Invoke(unit, info); });
}
void DesktopMaxSdk::HideBanner(const std::string&) { Network().HideBanner(); }
void DesktopMaxSdk::DestroyBanner(const std::string& unit) {
    Network().HideBanner();
    loaded_[unit] = false;
}

void DesktopMaxSdk::LoadInterstitial(const std::string& unit) { Load(unit, 1); }
bool DesktopMaxSdk::IsInterstitialReady(const std::string& unit) const {
    auto it = loaded_.find(unit);
    return it != loaded_.end() && it->second;
}
void DesktopMaxSdk::ShowInterstitial(const std::string& unit) {
    auto info = Info(unit, "INTER");
    if (!IsInterstitialReady(unit) || Network().fullScreenShowing()) {
        Network().After(0, [this, unit, info] {
            OnInterstitialAdFailedToDisplayEvent.Invoke(unit, MaxErrorInfo{-23, "Display failed"}, info);
        });
        return;
    }
    loaded_[unit] = false;
    Network().ShowFullScreen(false, {}, [this, unit, info] {
        OnInterstitialAdRevenuePaidEvent.Invoke(unit, info);
        OnInterstitialHiddenEvent.Invoke(unit, info);
    });
}

void DesktopMaxSdk::LoadRewardedAd(const std::string& unit) { Load(unit, 2); }
bool DesktopMaxSdk::IsRewardedAdReady(const std::string& unit) const { return IsInterstitialReady(unit); }
void DesktopMaxSdk::ShowRewardedAd(const std::string& unit) {
    auto info = Info(unit, "REWARDED");
    if (!IsRewardedAdReady(unit) || Network().fullScreenShowing()) {
        Network().After(0, [this, unit, info] {
            OnRewardedAdFailedToDisplayEvent.Invoke(unit, MaxErrorInfo{-23, "Display failed"}, info);
        });
        return;
    }
    loaded_[unit] = false;
    OnRewardedAdDisplayedEvent.Invoke(unit, info);
    Network().ShowFullScreen(
        true,
        [this, unit, info] {
            OnRewardedAdReceivedRewardEvent.Invoke(unit, MaxReward{"coins", 1}, info);
        },
        [this, unit, info] {
            OnRewardedAdRevenuePaidEvent.Invoke(unit, info);
            OnRewardedAdHiddenEvent.Invoke(unit, info);
        });
}

}  // namespace vimo::platform
