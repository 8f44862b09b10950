/*
 * Fills in the MAX SDK's load and show steps with the house-ad network. Events are raised straight
 * from the network's callbacks, with no worker thread handing them on here. A full-screen show
 * passes CanShow first, which uses up the unit's loaded state, and ends in RaiseClosed; the ad
 * info is made at show time and captured by value for the later events.
 */
#include "platform/ads_max/DesktopMaxSdk.h"

#include "engine/core/Log.h"
#include "platform/house_ads/HouseAdNetwork.h"

namespace vimo::platform {

HouseAdNetwork& DesktopMaxSdk::Network() { return HouseAdNetwork::For(runtime_, "max"); }

MaxAdInfo DesktopMaxSdk::Info(const std::string& unit, Format format) {
    // A do-not-sell player is served the same house ads: nothing is personalised here anyway.
    return MaxAdInfo{unit, FormatName(format), Network().settings.networkName,
                     Network().settings.revenuePerImpression};
}

void DesktopMaxSdk::InitializeSdk() {
    Network().After(0.2, [this] {
        // Set before the event, so listeners already find the flag true.
        initialized_ = true;
        OnSdkInitializedEvent.Invoke();
    });
}

void DesktopMaxSdk::ShowMediationDebugger() {
    Debug::Log("DesktopMaxSdk: house-ad network \"" + Network().settings.networkName + "\", no mediation");
}

void DesktopMaxSdk::Load(const std::string& unit, Format format) {
    Network().Load([this, unit, format](bool filled) {
        RaiseLoadAnswer(unit, format, filled ? std::nullopt : std::optional(MaxErrorInfo{204, "No Fill"}));
    });
}

void DesktopMaxSdk::BannerShown(const std::string& unit) {
    // Positions in neither list go to the centre.
    const auto p = bannerPosition;
    const bool top = p == MaxBannerPosition::TopLeft || p == MaxBannerPosition::TopCenter ||
                     p == MaxBannerPosition::TopRight;
    const bool bottom = p == MaxBannerPosition::BottomLeft || p == MaxBannerPosition::BottomCenter ||
                        p == MaxBannerPosition::BottomRight;
    auto info = Info(unit, Format::Banner);
    Network().ShowBanner(top      ? HouseAdBannerPlace::Top
                         : bottom ? HouseAdBannerPlace::Bottom
                                  : HouseAdBannerPlace::Center,
                         bannerColor, [this, unit, info] { OnBannerAdClickedEvent.Invoke(unit, info); });
    // Revenue goes through After with no delay instead of being raised directly in this call.
    Network().After(0, [this, unit, info] { OnBannerAdRevenuePaidEvent.Invoke(unit, info); });
}

void DesktopMaxSdk::BannerHidden(const std::string&) { Network().HideBanner(); }

// More than a query: success clears the loaded flag, so call it once per show. If another ad fills
// the screen the flag stays and the unit can be retried. On refusal it schedules the display
// failure itself, so callers just return.
bool DesktopMaxSdk::CanShow(const std::string& unit, Format format) {
    if (Loaded(unit) && !Network().fullScreenShowing()) {
        SetLoaded(unit, false);
        return true;
    }
    Network().After(
        0, [this, unit, format, info = Info(unit, format)] { RaiseDisplayFailed(unit, format, info); });
    return false;
}

void DesktopMaxSdk::ShowInterstitial(const std::string& unit) {
    if (!CanShow(unit, Format::Interstitial)) return;
    Network().ShowFullScreen(false, {}, [this, unit, info = Info(unit, Format::Interstitial)] {
        RaiseClosed(unit, Format::Interstitial, info);
    });
}

void DesktopMaxSdk::ShowRewardedAd(const std::string& unit) {
    if (!CanShow(unit, Format::Rewarded)) return;
    auto info = Info(unit, Format::Rewarded);
    // Raised after CanShow has agreed, so a refused ad is not reported as displayed.
    OnRewardedAdDisplayedEvent.Invoke(unit, info);
    Network().ShowFullScreen(
        true,
        [this, unit, info] {
            OnRewardedAdReceivedRewardEvent.Invoke(unit, MaxReward{"coins", 1}, info);
        },
        [this, unit, info] { RaiseClosed(unit, Format::Rewarded, info); });
}

}  // namespace vimo::platform
