#include "platform/ads_max/FakeMaxSdk.h"

#include <algorithm>

namespace vimo::platform {

FakeMaxSdk::FakeMaxSdk(Runtime& runtime) : runtime_(runtime) {
    runtime_.SetService<MaxSdk>(this);
    runtime_.AddSystem(this);
}

FakeMaxSdk::~FakeMaxSdk() {
    runtime_.RemoveSystem(this);
    if (runtime_.GetService<MaxSdk>() == this) runtime_.SetService<MaxSdk>(nullptr);
}

int FakeMaxSdk::Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void FakeMaxSdk::Pump() {
    // Notifications raised by a notification's listeners wait for the next pump, as they would
    // wait for the next frame on the phone.
    auto batch = std::move(queue_);
    queue_.clear();
    for (auto& n : batch) n();
}

void FakeMaxSdk::SetSdkKey(const std::string& key) {
    sdkKey = key;
    calls.push_back("SetSdkKey");
}
void FakeMaxSdk::SetHasUserConsent(bool v) {
    hasUserConsent = v;
    calls.push_back(std::string("SetHasUserConsent ") + (v ? "true" : "false"));
}
void FakeMaxSdk::SetDoNotSell(bool v) {
    doNotSell = v;
    calls.push_back(std::string("SetDoNotSell ") + (v ? "true" : "false"));
}
void FakeMaxSdk::InitializeSdk() {
    calls.push_back("InitializeSdk");
    initializeRequested_ = true;
    if (autoInitialize) Queue([this] { CompleteInitialization(); });
}
void FakeMaxSdk::CompleteInitialization() {
    if (initialized_ || !initializeRequested_) return;
    initialized_ = true;
    OnSdkInitializedEvent.Invoke();
}
void FakeMaxSdk::SetCreativeDebuggerEnabled(bool enabled) {
    creativeDebuggerEnabled = enabled;
    calls.push_back(std::string("SetCreativeDebuggerEnabled ") + (enabled ? "true" : "false"));
}
void FakeMaxSdk::ShowMediationDebugger() { calls.push_back("ShowMediationDebugger"); }

void FakeMaxSdk::CreateBanner(const std::string& adUnitId, MaxBannerPosition position) {
    units_[adUnitId].format = Format::Banner;
    calls.push_back("CreateBanner " + adUnitId + " " + ToString(position));
}
void FakeMaxSdk::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
    bannerColor = color;
    calls.push_back("SetBannerBackgroundColor " + adUnitId);
}
void FakeMaxSdk::LoadBanner(const std::string& adUnitId) { Load(adUnitId, Format::Banner); }
void FakeMaxSdk::ShowBanner(const std::string& adUnitId) {
    bannerVisible = true;
    calls.push_back("ShowBanner " + adUnitId);
}
void FakeMaxSdk::HideBanner(const std::string& adUnitId) {
    bannerVisible = false;
    calls.push_back("HideBanner " + adUnitId);
}
void FakeMaxSdk::DestroyBanner(const std::string& adUnitId) {
    bannerVisible = false;
    units_[adUnitId].loaded = false;
    calls.push_back("DestroyBanner " + adUnitId);
}
void FakeMaxSdk::ClickBanner(const std::string& adUnitId) {
    Queue([this, adUnitId] { OnBannerAdClickedEvent.Invoke(adUnitId, Info(adUnitId, Format::Banner)); });
}
void FakeMaxSdk::PayBanner(const std::string& adUnitId) {
    Queue([this, adUnitId] { OnBannerAdRevenuePaidEvent.Invoke(adUnitId, Info(adUnitId, Format::Banner)); });
}

void FakeMaxSdk::LoadInterstitial(const std::string& adUnitId) { Load(adUnitId, Format::Interstitial); }
bool FakeMaxSdk::IsInterstitialReady(const std::string& adUnitId) const {
    auto it = units_.find(adUnitId);
    return it != units_.end() && it->second.loaded;
}
void FakeMaxSdk::LoadRewardedAd(const std::string& adUnitId) { Load(adUnitId, Format::Rewarded); }
bool FakeMaxSdk::IsRewardedAdReady(const std::string& adUnitId) const {
    return IsInterstitialReady(adUnitId);
}

void FakeMaxSdk::Load(const std::string& adUnitId, Format format) {
    static const char* names[] = {"LoadBanner ", "LoadInterstitial ", "LoadRewardedAd "};
    calls.push_back(names[static_cast<int>(format)] + adUnitId);
    Unit& u = units_[adUnitId];
    u.format = format;
    ++u.pendingLoads;
    if (auto outcome = u.script.NextLoad()) Queue([this, adUnitId, o = *outcome] { Answer(adUnitId, o); });
}

bool FakeMaxSdk::AnswerLoad(const std::string& adUnitId, LoadOutcome outcome) {
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.pendingLoads == 0) return false;
    Answer(adUnitId, outcome);
    return true;
}

int FakeMaxSdk::PendingLoads(const std::string& adUnitId) const {
    auto it = units_.find(adUnitId);
    return it == units_.end() ? 0 : it->second.pendingLoads;
}

void FakeMaxSdk::Answer(const std::string& adUnitId, LoadOutcome outcome) {
    Unit& u = units_[adUnitId];
    if (u.pendingLoads == 0) return;  // answered by hand already
    --u.pendingLoads;
    if (outcome == LoadOutcome::Fill) {
        u.loaded = true;
        auto info = Info(adUnitId, u.format);
        switch (u.format) {
            case Format::Banner:
                OnBannerAdLoadedEvent.Invoke(adUnitId, info);
                break;
            case Format::Interstitial:
                OnInterstitialLoadedEvent.Invoke(adUnitId, info);
                break;
            case Format::Rewarded:
                OnRewardedAdLoadedEvent.Invoke(adUnitId, info);
                break;
        }
        return;
    }
    MaxErrorInfo error{outcome == LoadOutcome::NoFill ? 204 : -1,
                       outcome == LoadOutcome::NoFill ? "No Fill" : "Unspecified Error"};
    switch (u.format) {
        case Format::Banner:
            OnBannerAdLoadFailedEvent.Invoke(adUnitId, error);
            break;
        case Format::Interstitial:
            OnInterstitialLoadFailedEvent.Invoke(adUnitId, error);
            break;
        case Format::Rewarded:
            OnRewardedAdLoadFailedEvent.Invoke(adUnitId, error);
            break;
    }
}

void FakeMaxSdk::ShowInterstitial(const std::string& adUnitId) {
    calls.push_back("ShowInterstitial " + adUnitId);
    Unit& u = units_[adUnitId];
    auto info = Info(adUnitId, Format::Interstitial);
    if (!u.loaded || u.script.NextShow() == ShowOutcome::FailToShow) {
        u.loaded = false;
        Queue([this, adUnitId, info] {
            OnInterstitialAdFailedToDisplayEvent.Invoke(adUnitId, MaxErrorInfo{-23, "Display failed"}, info);
        });
        return;
    }
    u.loaded = false;
    Queue([this, adUnitId, info] {
        OnInterstitialAdRevenuePaidEvent.Invoke(adUnitId, info);
        OnInterstitialHiddenEvent.Invoke(adUnitId, info);
    });
}

void FakeMaxSdk::ShowRewardedAd(const std::string& adUnitId) {
    calls.push_back("ShowRewardedAd " + adUnitId);
    Unit& u = units_[adUnitId];
    auto info = Info(adUnitId, Format::Rewarded);
    const ShowOutcome outcome = u.loaded ? u.script.NextShow() : ShowOutcome::FailToShow;
    u.loaded = false;
    if (outcome == ShowOutcome::FailToShow) {
        Queue([this, adUnitId, info] {
            OnRewardedAdFailedToDisplayEvent.Invoke(adUnitId, MaxErrorInfo{-23, "Display failed"}, info);
        });
        return;
    }
    Queue([this, adUnitId, info, outcome] {
        OnRewardedAdDisplayedEvent.Invoke(adUnitId, info);
        OnRewardedAdRevenuePaidEvent.Invoke(adUnitId, info);
        if (outcome == ShowOutcome::Complete)
            OnRewardedAdReceivedRewardEvent.Invoke(adUnitId, MaxReward{"coins", 1}, info);
        OnRewardedAdHiddenEvent.Invoke(adUnitId, info);
    });
}

MaxAdInfo FakeMaxSdk::Info(const std::string& adUnitId, Format format) const {
    static const char* formats[] = {"BANNER", "INTER", "REWARDED"};
    return MaxAdInfo{adUnitId, formats[static_cast<int>(format)], networkName, revenuePerImpression};
}

}  // namespace vimo::platform
