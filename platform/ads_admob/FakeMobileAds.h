#pragma once
// A scriptable AdMob SDK for tests. Every answer and notification is raised on one of a few worker
// threads picked at random (or, with callOnCallingThread, inside the call itself), so the code
// under test must carry it to the main thread. Drain() waits until everything posted has run.
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "platform/ads_admob/MobileAds.h"
#include "platform/common/AdScript.h"
#include "platform/common/CallbackThreads.h"

namespace vimo::platform {

class FakeMobileAds : public MobileAds {
  public:
    // Registers itself as the runtime's MobileAds.
    explicit FakeMobileAds(Runtime& runtime, int threadCount = 4);
    ~FakeMobileAds() override;

    // ---- script
    bool autoInitialize = true;  // false: initialization completes at CompleteInitialization()
    bool callOnCallingThread = false;
    // A load answer that hands over neither an ad nor an error.
    bool answerWithNeither = false;
    int64_t valueMicrosPerImpression = 9000;
    std::string currencyCode = "USD";
    std::string adSourceName = "FakeAdSource";  // what every loaded ad names as its source
    AdUnitScript& Script(const std::string& adUnitId) { return units_[adUnitId].script; }
    void CompleteInitialization();
    bool AnswerLoad(const std::string& adUnitId, LoadOutcome outcome);
    int PendingLoads(const std::string& adUnitId) const;
    void ClickBanner();
    void PayBanner();
    void Drain() { threads_.Drain(); }

    // ---- what was asked, e.g. "LoadRewardedAd unit-1", "CreateBannerView b Bottom"
    std::vector<std::string> calls;
    int Count(const std::string& call) const;
    bool pauseOnBackground = false;
    RequestConfiguration requestConfiguration;
    std::shared_ptr<BannerView> lastBanner() const { return lastBanner_; }
    bool bannerVisible() const;
    int bannersCreated = 0;

    // ---- MobileAds
    void SetiOSAppPauseOnBackground(bool pause) override;
    void SetRequestConfiguration(const RequestConfiguration& configuration) override;
    void Initialize(std::function<void()> onInitialized) override;
    AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) override;
    std::shared_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void LoadInterstitialAd(const std::string& adUnitId, InterstitialLoadCallback onLoaded) override;
    void LoadRewardedAd(const std::string& adUnitId, RewardedLoadCallback onLoaded) override;

    class Banner;
    class Interstitial;
    class Rewarded;
    void Deliver(std::function<void()> task);

  private:
    struct PendingLoad {
        InterstitialLoadCallback interstitial;
        RewardedLoadCallback rewarded;
        std::shared_ptr<Banner> banner;
    };
    struct Unit {
        AdUnitScript script;
        std::deque<PendingLoad> pending;
    };
    void Requested(const std::string& adUnitId, PendingLoad load);
    void Answer(const std::string& adUnitId, PendingLoad load, LoadOutcome outcome);
    friend class Banner;

    Runtime& runtime_;
    CallbackThreads threads_;
    std::map<std::string, Unit> units_;
    std::function<void()> onInitialized_;
    std::shared_ptr<BannerView> lastBanner_;
    bool initializeRequested_ = false;
    bool initialized_ = false;
};

}  // namespace vimo::platform
