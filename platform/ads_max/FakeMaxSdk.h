#pragma once
// A scriptable MAX SDK for tests. Every notification is queued and raised on the main thread in
// the next frame (the fake joins the runtime's frame), or at once by Pump(). Each ad unit answers
// from its AdUnitScript; a load with no answer stays pending until AnswerLoad().
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "platform/ads_max/MaxSdkStandIn.h"
#include "platform/common/AdScript.h"

namespace vimo::platform {

class FakeMaxSdk : public MaxSdkStandIn, public System {
  public:
    // Registers itself as the runtime's MaxSdk and joins its frame.
    explicit FakeMaxSdk(Runtime& runtime);
    ~FakeMaxSdk() override;

    // ---- script
    bool autoInitialize = true;  // false: initialization completes at CompleteInitialization()
    std::string networkName = "AppLovin";
    double revenuePerImpression = 0.0125;
    AdUnitScript& Script(const std::string& adUnitId) { return units_[adUnitId].script; }
    void CompleteInitialization();
    // Answers the oldest pending load of the unit; false when none is pending.
    bool AnswerLoad(const std::string& adUnitId, LoadOutcome outcome);
    int PendingLoads(const std::string& adUnitId) const;
    void ClickBanner(const std::string& adUnitId);
    void PayBanner(const std::string& adUnitId);
    // While set, a shown interstitial or rewarded ad stays on screen (nothing of it is raised)
    // until CloseFullScreenAds().
    bool holdFullScreenAds = false;
    void CloseFullScreenAds();
    // Raises what is queued now.
    void Pump();
    void EarlyUpdate() override { Pump(); }

    // ---- what was asked, e.g. "LoadInterstitial inter-unit", "CreateBanner b BottomCenter"
    std::vector<std::string> calls;
    int Count(const std::string& call) const;

    // ---- MaxSdk
    void InitializeSdk() override;
    void ShowInterstitial(const std::string& adUnitId) override;
    void ShowRewardedAd(const std::string& adUnitId) override;

  protected:
    void Note(const std::string& call) override { calls.push_back(call); }
    void Load(const std::string& adUnitId, Format format) override;
    MaxAdInfo Info(const std::string& adUnitId, Format format) override;

  private:
    struct Unit {
        AdUnitScript script;
        Format format = Format::Interstitial;
        int pendingLoads = 0;
    };
    void Answer(const std::string& adUnitId, LoadOutcome outcome);
    void Queue(std::function<void()> notification) { queue_.push_back(std::move(notification)); }

    std::map<std::string, Unit> units_;
    std::deque<std::function<void()>> queue_;
    std::deque<std::function<void()>> held_;  // full-screen ads on screen under holdFullScreenAds
    void Show(std::function<void()> notifications) {
        if (holdFullScreenAds)
            held_.push_back(std::move(notifications));
        else
            Queue(std::move(notifications));
    }
    bool initializeRequested_ = false;
};

}  // namespace vimo::platform
