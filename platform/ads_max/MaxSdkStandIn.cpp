#include "platform/ads_max/MaxSdkStandIn.h"

namespace vimo::platform {

namespace {
const char* OnOff(bool v) { return v ? "true" : "false"; }
}  // namespace

MaxSdkStandIn::MaxSdkStandIn(Runtime& runtime) : runtime_(runtime) { runtime_.SetService<MaxSdk>(this); }

MaxSdkStandIn::~MaxSdkStandIn() {
    // The service is cleared only if it is still this object: if A is made, then B, destroying A
    // leaves B registered.
    if (runtime_.GetService<MaxSdk>() == this) runtime_.SetService<MaxSdk>(nullptr);
}

const char* MaxSdkStandIn::FormatName(Format format) {
    // Indexed by Format, so the order must match the enum: Rewarded is 2 and gives "REWARDED".
    static const char* names[] = {"BANNER", "INTER", "REWARDED"};
    return names[static_cast<int>(format)];
}

void MaxSdkStandIn::SetSdkKey(const std::string& key) {
    sdkKey = key;
    Note("SetSdkKey");
}
void MaxSdkStandIn::SetHasUserConsent(bool v) {
    hasUserConsent = v;
    Note(std::string("SetHasUserConsent ") + OnOff(v));
}
void MaxSdkStandIn::SetDoNotSell(bool v) {
    doNotSell = v;
    Note(std::string("SetDoNotSell ") + OnOff(v));
}
void MaxSdkStandIn::SetCreativeDebuggerEnabled(bool enabled) {
    creativeDebuggerEnabled = enabled;
    Note(std::string("SetCreativeDebuggerEnabled ") + OnOff(enabled));
}

void MaxSdkStandIn::CreateBanner(const std::string& adUnitId, MaxBannerPosition position) {
    bannerPosition = position;
    Note("CreateBanner " + adUnitId + " " + ToString(position));
}
void MaxSdkStandIn::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    bannerColor = color;
    Note("SetBannerBackgroundColor " + adUnitId);
}
void MaxSdkStandIn::ShowBanner(const std::string& adUnitId) {
    bannerVisible = true;
    Note("ShowBanner " + adUnitId);
    BannerShown(adUnitId);
}
void MaxSdkStandIn::HideBanner(const std::string& adUnitId) {
    bannerVisible = false;
    Note("HideBanner " + adUnitId);
    BannerHidden(adUnitId);
}
void MaxSdkStandIn::DestroyBanner(const std::string& adUnitId) {
    bannerVisible = false;
    // Hiding keeps the loaded ad; destroying drops it, so the unit needs another load before it
    // counts as loaded.
    SetLoaded(adUnitId, false);
    Note("DestroyBanner " + adUnitId);
    BannerHidden(adUnitId);
}

bool MaxSdkStandIn::Loaded(const std::string& adUnitId) const {
    // Looked up with find() because the method is const; a unit never loaded reads as false and
    // gains no entry.
    auto it = loaded_.find(adUnitId);
    return it != loaded_.end() && it->second;
}

void MaxSdkStandIn::RaiseLoadAnswer(const std::string& adUnitId, Format format,
                                    std::optional<MaxErrorInfo> error) {
    // Set before the event is raised, so a listener that asks for readiness or shows the ad at
    // once sees the new state. A failed load also clears an ad loaded earlier.
    SetLoaded(adUnitId, !error);
    if (!error) {
        const MaxAdInfo info = Info(adUnitId, format);
        auto& loaded = format == Format::Banner         ? OnBannerAdLoadedEvent
                       : format == Format::Interstitial ? OnInterstitialLoadedEvent
                                                        : OnRewardedAdLoadedEvent;
        loaded.Invoke(adUnitId, info);
        return;
    }
    auto& failed = format == Format::Banner         ? OnBannerAdLoadFailedEvent
                   : format == Format::Interstitial ? OnInterstitialLoadFailedEvent
                                                    : OnRewardedAdLoadFailedEvent;
    failed.Invoke(adUnitId, *error);
}

void MaxSdkStandIn::RaiseDisplayFailed(const std::string& adUnitId, Format format, const MaxAdInfo& info) {
    const MaxErrorInfo error{-23, "Display failed"};
    // Any format other than Rewarded is reported as an interstitial, so a banner must not be
    // passed here.
    if (format == Format::Rewarded)
        OnRewardedAdFailedToDisplayEvent.Invoke(adUnitId, error, info);
    else
        OnInterstitialAdFailedToDisplayEvent.Invoke(adUnitId, error, info);
}

void MaxSdkStandIn::RaiseClosed(const std::string& adUnitId, Format format, const MaxAdInfo& info) {
    if (format == Format::Rewarded) {
        // Raises no reward: a caller that grants one before the close must raise it before this
        // call.
        OnRewardedAdRevenuePaidEvent.Invoke(adUnitId, info);
        OnRewardedAdHiddenEvent.Invoke(adUnitId, info);
    } else {
        OnInterstitialAdRevenuePaidEvent.Invoke(adUnitId, info);
        OnInterstitialHiddenEvent.Invoke(adUnitId, info);
    }
}

}  // namespace vimo::platform
