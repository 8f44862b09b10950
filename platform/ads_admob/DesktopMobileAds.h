#pragma once
// The AdMob SDK on the desktop: the house-ad network with the "adMob" load time and failure
// rate. Every answer and notification is handed to a worker thread first, as AdMob calls back on
// threads of its own; that thread runs in step with the frames (FrameGate).
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "platform/ads_admob/MobileAds.h"
#include "platform/common/CallbackThreads.h"
#include "platform/common/FrameGate.h"

namespace vimo::platform {

class HouseAdNetwork;

class DesktopMobileAds : public MobileAds {
  public:
    explicit DesktopMobileAds(Runtime& runtime);
    ~DesktopMobileAds() override;

    void SetiOSAppPauseOnBackground(bool) override {}
    // Kept: the house ads use no player data, and the response info tells what was asked for.
    void SetRequestConfiguration(const RequestConfiguration& configuration) override {
        configuration_ = configuration;
    }
    void Initialize(std::function<void()> onInitialized) override;
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override {
        return AdSize{width, 50, true};
    }
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void LoadInterstitialAd(const std::string& adUnitId, InterstitialLoadCallback onLoaded) override;
    void LoadRewardedAd(const std::string& adUnitId, RewardedLoadCallback onLoaded) override;

    HouseAdNetwork& Network();
    void Deliver(std::function<void()> task) { threads_.Post(std::move(task)); }
    // Waits until the SDK thread has delivered everything handed to it; the frame does this itself
    // at its start.
    void Drain() { threads_.Drain(); }
    // Micro-units of US dollars per impression, from settings.
    int64_t valueMicros();
    // What a served ad reports as its response info.
    std::string ResponseInfo();

  private:
    Runtime& runtime_;
    RequestConfiguration configuration_;
    CallbackThreads threads_{1, 5};  // one SDK thread: a reward always precedes its close
    FrameGate gate_{runtime_, threads_};
};

}  // namespace vimo::platform
