/*
 * Imitates the ad SDK under a script. A load passes through Requested, which answers at once if
 * the unit's script gives an outcome and otherwise parks it until AnswerLoad; Answer then builds
 * the ad or the error and sends it out through Deliver. Separate Deliver tasks may land on
 * different threads and overtake each other, so notifications that must keep their order share one
 * task. Ads refer back to the FakeMobileAds that made them, which must outlive their use.
 */
#include "platform/ads_admob/FakeMobileAds.h"

#include <algorithm>
#include <atomic>

namespace vimo::platform {

namespace {
const AdError kNoFill{3, "No fill."};
const AdError kInternal{0, "Internal error."};
}  // namespace

class FakeMobileAds::Banner : public BannerView, public std::enable_shared_from_this<Banner> {
  public:
    Banner(FakeMobileAds& sdk, std::string unit) : sdk_(sdk), unit_(std::move(unit)) {}
    void LoadAd() override {
        if (destroyed_) return;
        // Only the banner member is filled; Answer tells the kind of load by which of the three is
        // set.
        sdk_.Requested(unit_, PendingLoad{{}, {}, shared_from_this()});
    }
    void Show() override { visible = true; }
    void Hide() override { visible = false; }
    void Destroy() override {
        destroyed_ = true;
        visible = false;
    }
    std::string GetResponseInfo() const override { return "FakeMobileAds banner " + unit_; }
    std::string GetAdSourceName() const override { return sdk_.adSourceName; }
    std::atomic<bool> visible{true};  // a banner view appears when created, as the SDK's does
    bool destroyed_ = false;

  private:
    FakeMobileAds& sdk_;
    std::string unit_;
};

// An interstitial whose show result is fixed when the load is answered, not when it is shown.
class FakeMobileAds::Interstitial : public InterstitialAd, public std::enable_shared_from_this<Interstitial> {
  public:
    Interstitial(FakeMobileAds& sdk, std::string unit, ShowOutcome outcome)
        : sdk_(sdk), unit_(std::move(unit)), outcome_(outcome) {}
    bool CanShowAd() const override { return !used_ && !destroyed_; }
    void Destroy() override { destroyed_ = true; }
    std::string GetResponseInfo() const override { return "FakeMobileAds interstitial " + unit_; }
    std::string GetAdSourceName() const override { return sdk_.adSourceName; }
    void Show() override {
        // Read before used_ is set, or every show would fail. The first Show plays the scripted
        // outcome; a second one, or one after Destroy, becomes FailToShow.
        const bool usable = CanShowAd();
        used_ = true;
        auto self = shared_from_this();
        const auto outcome = usable ? outcome_ : ShowOutcome::FailToShow;
        // Copied now, so a test that changes the price afterwards does not alter this impression.
        const AdValue value{sdk_.valueMicrosPerImpression, sdk_.currencyCode};
        // One task for the whole sequence keeps opened, paid and closed in order whichever thread
        // runs it.
        sdk_.Deliver([self, outcome, value] {
            if (outcome == ShowOutcome::FailToShow) {
                self->OnAdFullScreenContentFailed.Invoke(AdError{1, "Ad failed to show."});
                return;
            }
            self->OnAdFullScreenContentOpened.Invoke();
            self->OnAdPaid.Invoke(value);
            self->OnAdFullScreenContentClosed.Invoke();
        });
    }

  private:
    FakeMobileAds& sdk_;
    std::string unit_;
    ShowOutcome outcome_;
    bool used_ = false;
    bool destroyed_ = false;
};

class FakeMobileAds::Rewarded : public RewardedAd, public std::enable_shared_from_this<Rewarded> {
  public:
    Rewarded(FakeMobileAds& sdk, std::string unit, ShowOutcome outcome)
        : sdk_(sdk), unit_(std::move(unit)), outcome_(outcome) {}
    bool CanShowAd() const override { return !used_ && !destroyed_; }
    void Destroy() override { destroyed_ = true; }
    std::string GetResponseInfo() const override { return "FakeMobileAds rewarded " + unit_; }
    std::string GetAdSourceName() const override { return sdk_.adSourceName; }
    void Show(std::function<void(const Reward&)> onUserEarnedReward) override {
        const bool usable = CanShowAd();
        used_ = true;
        auto self = shared_from_this();
        const auto outcome = usable ? outcome_ : ShowOutcome::FailToShow;
        const AdValue value{sdk_.valueMicrosPerImpression, sdk_.currencyCode};
        sdk_.Deliver([self, outcome, value, reward = std::move(onUserEarnedReward)] {
            if (outcome == ShowOutcome::FailToShow) {
                self->OnAdFullScreenContentFailed.Invoke(AdError{1, "Ad failed to show."});
                return;
            }
            self->OnAdFullScreenContentOpened.Invoke();
            self->OnAdPaid.Invoke(value);
            // The reward comes before the close and only for Complete. Any other outcome that gets
            // this far opens, pays and closes without it; an empty handler is skipped.
            if (outcome == ShowOutcome::Complete && reward) reward(Reward{"coins", 1});
            self->OnAdFullScreenContentClosed.Invoke();
        });
    }

  private:
    FakeMobileAds& sdk_;
    std::string unit_;
    ShowOutcome outcome_;
    bool used_ = false;
    bool destroyed_ = false;
};

FakeMobileAds::FakeMobileAds(Runtime& runtime, int threadCount) : runtime_(runtime), threads_(threadCount) {
    runtime_.SetService<MobileAds>(this);
}

FakeMobileAds::~FakeMobileAds() {
    threads_.Drain();
    if (runtime_.GetService<MobileAds>() == this) runtime_.SetService<MobileAds>(nullptr);
}

int FakeMobileAds::Count(const std::string& call) const {
    // Matches whole entries, argument included: after one load of unit-1, "LoadRewardedAd unit-1"
    // counts 1 and "LoadRewardedAd" counts 0.
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

bool FakeMobileAds::bannerVisible() const {
    // The cast holds because CreateBannerView, the one place that sets lastBanner_, stores a
    // Banner. destroyed_ is tested too, since Show sets visible even after Destroy.
    auto* b = static_cast<Banner*>(lastBanner_.get());
    return b && !b->destroyed_ && b->visible;
}

void FakeMobileAds::Deliver(std::function<void()> task) {
    // In the direct mode the task ends before the call that caused it returns, so a listener may
    // call back into this object midway.
    if (callOnCallingThread)
        task();
    else
        threads_.Post(std::move(task));
}

void FakeMobileAds::SetiOSAppPauseOnBackground(bool pause) {
    pauseOnBackground = pause;
    calls.push_back(std::string("SetiOSAppPauseOnBackground ") + (pause ? "true" : "false"));
}

void FakeMobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    requestConfiguration = configuration;
    calls.push_back("SetRequestConfiguration");
}

void FakeMobileAds::Initialize(std::function<void()> onInitialized) {
    calls.push_back("Initialize");
    onInitialized_ = std::move(onInitialized);
    initializeRequested_ = true;
    if (autoInitialize) CompleteInitialization();
}

void FakeMobileAds::CompleteInitialization() {
    // Completes once at most; calls before Initialize or after completion change nothing.
    if (initialized_ || !initializeRequested_) return;
    initialized_ = true;
    if (auto done = std::move(onInitialized_)) Deliver(std::move(done));
}

AdSize FakeMobileAds::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    return AdSize{width, 50, true};
}

std::shared_ptr<BannerView> FakeMobileAds::CreateBannerView(const std::string& adUnitId, AdSize size,
                                                            AdPosition position) {
    // A full-width adaptive banner is logged as, for example, "CreateBannerView b Bottom
    // adaptive-full-width"; other sizes leave the last word off.
    calls.push_back("CreateBannerView " + adUnitId + " " + ToString(position) +
                    (size.anchoredAdaptive && size.width == AdSize::FullWidth ? " adaptive-full-width" : ""));
    ++bannersCreated;
    lastBanner_ = std::make_shared<Banner>(*this, adUnitId);
    return lastBanner_;
}

void FakeMobileAds::LoadInterstitialAd(const std::string& adUnitId, InterstitialLoadCallback onLoaded) {
    calls.push_back("LoadInterstitialAd " + adUnitId);
    Requested(adUnitId, PendingLoad{std::move(onLoaded), {}, nullptr});
}

void FakeMobileAds::LoadRewardedAd(const std::string& adUnitId, RewardedLoadCallback onLoaded) {
    calls.push_back("LoadRewardedAd " + adUnitId);
    Requested(adUnitId, PendingLoad{{}, std::move(onLoaded), nullptr});
}

void FakeMobileAds::Requested(const std::string& adUnitId, PendingLoad load) {
    // Interstitial and rewarded loads were logged by their own methods; banner loads are logged
    // only here.
    if (load.banner) calls.push_back("LoadAd " + adUnitId);
    Unit& u = units_[adUnitId];
    if (auto outcome = u.script.NextLoad())
        Answer(adUnitId, std::move(load), *outcome);
    else
        u.pending.push_back(std::move(load));
}

bool FakeMobileAds::AnswerLoad(const std::string& adUnitId, LoadOutcome outcome) {
    auto it = units_.find(adUnitId);
    if (it == units_.end() || it->second.pending.empty()) return false;
    // Oldest load first. It is taken off the queue before Answer, because in the direct mode its
    // callback may request again and change this same queue.
    PendingLoad load = std::move(it->second.pending.front());
    it->second.pending.pop_front();
    Answer(adUnitId, std::move(load), outcome);
    return true;
}

int FakeMobileAds::PendingLoads(const std::string& adUnitId) const {
    auto it = units_.find(adUnitId);
    return it == units_.end() ? 0 : static_cast<int>(it->second.pending.size());
}

void FakeMobileAds::Answer(const std::string& adUnitId, PendingLoad load, LoadOutcome outcome) {
    std::optional<AdError> error;
    // Fill leaves error empty, NoFill gives code 3, and every other outcome gives code 0.
    if (outcome != LoadOutcome::Fill) error = outcome == LoadOutcome::NoFill ? kNoFill : kInternal;
    if (load.banner) {
        auto banner = load.banner;
        Deliver([banner, error] {
            if (error)
                banner->OnBannerAdLoadFailed.Invoke(*error);
            else
                banner->OnBannerAdLoaded.Invoke();
        });
        return;
    }
    // Overrides the outcome for full-screen loads: the callback gets a null ad and no error, even
    // for NoFill. Banner answers have returned above and ignore it.
    const bool neither = answerWithNeither;
    if (load.interstitial) {
        std::shared_ptr<InterstitialAd> ad;
        // NextShow is drawn only when an ad is made. With loads scripted NoFill then Fill, the
        // first show outcome goes to the second load's ad.
        if (!error && !neither)
            ad = std::make_shared<Interstitial>(*this, adUnitId, units_[adUnitId].script.NextShow());
        Deliver([cb = std::move(load.interstitial), ad, error, neither] {
            cb(ad, neither ? std::nullopt : error);
        });
    } else if (load.rewarded) {
        std::shared_ptr<RewardedAd> ad;
        if (!error && !neither)
            ad = std::make_shared<Rewarded>(*this, adUnitId, units_[adUnitId].script.NextShow());
        Deliver(
            [cb = std::move(load.rewarded), ad, error, neither] { cb(ad, neither ? std::nullopt : error); });
    }
}

void FakeMobileAds::ClickBanner() {
    // Does nothing before the first banner. The captured pointer keeps this banner even if another
    // replaces it before the task runs.
    if (auto b = lastBanner_) Deliver([b] { b->OnAdClicked.Invoke(); });
}

void FakeMobileAds::PayBanner() {
    if (auto b = lastBanner_)
        Deliver([b, v = AdValue{valueMicrosPerImpression, currencyCode}] { b->OnAdPaid.Invoke(v); });
}

}  // namespace vimo::platform
