/*
 * Plays the ad SDK from a script: calls are recorded, and scripted load answers, shows and banner
 * actions wait in one queue until a pump raises them. A load raises its unit's pending count, and
 * its answer, scripted or given by hand, lowers it again. A show uses up the loaded ad and queues
 * its whole run of notifications as one entry, or sets that entry aside while full-screen ads are
 * held.
 */
#include "platform/ads_max/FakeMaxSdk.h"

#include <algorithm>

namespace vimo::platform {

FakeMaxSdk::FakeMaxSdk(Runtime& runtime) : MaxSdkStandIn(runtime) { runtime_.AddSystem(this); }

FakeMaxSdk::~FakeMaxSdk() { runtime_.RemoveSystem(this); }

int FakeMaxSdk::Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void FakeMaxSdk::Pump() {
    // Notifications raised by a notification's listeners wait for the next pump, as they would
    // wait for the next frame on the phone.
    auto batch = std::move(queue_);
    // A moved-from deque has no promised content, so it is emptied explicitly. Running from the
    // local batch also lets listeners queue more without disturbing the loop.
    queue_.clear();
    for (auto& n : batch) n();
}

void FakeMaxSdk::InitializeSdk() {
    calls.push_back("InitializeSdk");
    initializeRequested_ = true;
    if (autoInitialize) Queue([this] { CompleteInitialization(); });
}
void FakeMaxSdk::CompleteInitialization() {
    // Ignored before InitializeSdk and after the first completion, so the event is raised once at
    // most.
    if (initialized_ || !initializeRequested_) return;
    initialized_ = true;
    OnSdkInitializedEvent.Invoke();
}

void FakeMaxSdk::ClickBanner(const std::string& adUnitId) {
    Queue([this, adUnitId] { OnBannerAdClickedEvent.Invoke(adUnitId, Info(adUnitId, Format::Banner)); });
}
void FakeMaxSdk::PayBanner(const std::string& adUnitId) {
    Queue([this, adUnitId] { OnBannerAdRevenuePaidEvent.Invoke(adUnitId, Info(adUnitId, Format::Banner)); });
}

void FakeMaxSdk::Load(const std::string& adUnitId, Format format) {
    // Indexed by Format, so the order must follow that enum.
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
    // Raised inside this call, not through the queue.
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
    std::optional<MaxErrorInfo> error;
    if (outcome != LoadOutcome::Fill)
        error = MaxErrorInfo{outcome == LoadOutcome::NoFill ? 204 : -1,
                             outcome == LoadOutcome::NoFill ? "No Fill" : "Unspecified Error"};
    RaiseLoadAnswer(adUnitId, u.format, error);
}

void FakeMaxSdk::ShowInterstitial(const std::string& adUnitId) {
    calls.push_back("ShowInterstitial " + adUnitId);
    auto info = Info(adUnitId, Format::Interstitial);
    // The script is asked only when an ad is loaded; any outcome but FailToShow closes normally.
    const bool shows = Loaded(adUnitId) && units_[adUnitId].script.NextShow() != ShowOutcome::FailToShow;
    // Spent at once, even if the display fails, so the unit is not ready again until another load
    // fills.
    SetLoaded(adUnitId, false);
    Show([this, adUnitId, info, shows] {
        if (shows)
            RaiseClosed(adUnitId, Format::Interstitial, info);
        else
            RaiseDisplayFailed(adUnitId, Format::Interstitial, info);
    });
}

void FakeMaxSdk::ShowRewardedAd(const std::string& adUnitId) {
    calls.push_back("ShowRewardedAd " + adUnitId);
    auto info = Info(adUnitId, Format::Rewarded);
    const ShowOutcome outcome =
        Loaded(adUnitId) ? units_[adUnitId].script.NextShow() : ShowOutcome::FailToShow;
    SetLoaded(adUnitId, false);
    Show([this, adUnitId, info, outcome] {
        if (outcome == ShowOutcome::FailToShow) {
            RaiseDisplayFailed(adUnitId, Format::Rewarded, info);
            return;
        }
        OnRewardedAdDisplayedEvent.Invoke(adUnitId, info);
        OnRewardedAdRevenuePaidEvent.Invoke(adUnitId, info);
        // The reward comes after the revenue and before the hidden event; other outcomes that
        // displayed the ad still pay and close, just without it.
        if (outcome == ShowOutcome::Complete)
            OnRewardedAdReceivedRewardEvent.Invoke(adUnitId, MaxReward{"coins", 1}, info);
        OnRewardedAdHiddenEvent.Invoke(adUnitId, info);
    });
}

void FakeMaxSdk::CloseFullScreenAds() {
    // Held ads are only queued here; their listeners run at the next pump.
    for (auto& n : held_) Queue(std::move(n));
    held_.clear();
}

MaxAdInfo FakeMaxSdk::Info(const std::string& adUnitId, Format format) {
    return MaxAdInfo{adUnitId, FormatName(format), networkName, revenuePerImpression};
}

}  // namespace vimo::platform
