/*
 * Plays the AdMob SDK's part with house ads. A request goes to Network() and its answer comes back
 * through Deliver(), so listeners run on the SDK thread and not inside the request. Loads hand out
 * an ad object only on a fill; that object then reports its own show through its events. Each ad
 * keeps a plain reference to the DesktopMobileAds that made it, which must outlive its use, while
 * callbacks hold the ad by shared pointer so that it lives until they have run.
 */
#include "platform/ads_admob/DesktopMobileAds.h"

#include <atomic>

#include "platform/house_ads/HouseAdNetwork.h"

namespace vimo::platform {

namespace {

class DesktopBanner : public BannerView, public std::enable_shared_from_this<DesktopBanner> {
  public:
    DesktopBanner(DesktopMobileAds& sdk, AdPosition position) : sdk_(sdk), position_(position) {}
    void LoadAd() override {
        // Needs the banner to be owned by a shared_ptr already, as CreateBannerView arranges; the
        // copies in the callbacks keep it alive until the answer is in.
        auto self = shared_from_this();
        sdk_.Network().Load([self](bool filled) {
            self->sdk_.Deliver([self, filled] {
                if (filled)
                    self->OnBannerAdLoaded.Invoke();
                else
                    self->OnBannerAdLoadFailed.Invoke(AdError{3, "No fill."});
            });
        });
    }
    void Show() override {
        if (destroyed_) return;
        // Corners fold into their edge: TopRight becomes Top, and BottomLeft, named in neither
        // test, becomes Bottom.
        const bool top = position_ == AdPosition::Top || position_ == AdPosition::TopLeft ||
                         position_ == AdPosition::TopRight;
        const bool center = position_ == AdPosition::Center;
        auto self = shared_from_this();
        sdk_.Network().ShowBanner(top      ? HouseAdBannerPlace::Top
                                  : center ? HouseAdBannerPlace::Center
                                           : HouseAdBannerPlace::Bottom,
                                  Color::white(),
                                  [self] { self->sdk_.Deliver([self] { self->OnAdClicked.Invoke(); }); });
        // Each Show counts as a paid impression, also after a Hide. The value is read here on the
        // caller's thread, so the posted task reads no settings.
        sdk_.Deliver([self, v = sdk_.valueMicros()] { self->OnAdPaid.Invoke(AdValue{v, "USD"}); });
    }
    void Hide() override { sdk_.Network().HideBanner(); }
    void Destroy() override {
        destroyed_ = true;
        sdk_.Network().HideBanner();
    }
    std::string GetResponseInfo() const override { return sdk_.ResponseInfo(); }
    std::string GetAdSourceName() const override { return sdk_.Network().settings.networkName; }

  private:
    DesktopMobileAds& sdk_;
    AdPosition position_;
    bool destroyed_ = false;
};

// A full-screen ad good for one showing. Present does the work for both kinds; only the rewarded
// flag and the reward handler differ.
template <class Base>
class DesktopFullScreen : public Base, public std::enable_shared_from_this<DesktopFullScreen<Base>> {
  public:
    explicit DesktopFullScreen(DesktopMobileAds& sdk) : sdk_(sdk) {}
    bool CanShowAd() const override { return !used_ && !destroyed_; }
    void Destroy() override { destroyed_ = true; }
    std::string GetResponseInfo() const override { return sdk_.ResponseInfo(); }
    std::string GetAdSourceName() const override { return sdk_.Network().settings.networkName; }

  protected:
    void Present(bool rewarded, std::function<void(const Reward&)> onReward) {
        auto self = this->shared_from_this();
        // A refusal leaves used_ alone, so an ad turned away because another fills the screen can
        // still be shown later.
        if (!CanShowAd() || sdk_.Network().fullScreenShowing()) {
            sdk_.Deliver([self] {
                self->OnAdFullScreenContentFailed.Invoke(AdError{1, "Ad failed to show."});
            });
            return;
        }
        used_ = true;
        // Posted before the network starts the ad, so opened and paid stand in the single thread's
        // queue ahead of reward and close.
        sdk_.Deliver([self, v = sdk_.valueMicros()] {
            self->OnAdFullScreenContentOpened.Invoke();
            self->OnAdPaid.Invoke(AdValue{v, "USD"});
        });
        sdk_.Network().ShowFullScreen(
            rewarded,
            [self, onReward] {
                if (onReward) self->sdk_.Deliver([onReward] { onReward(Reward{"coins", 1}); });
            },
            [self] { self->sdk_.Deliver([self] { self->OnAdFullScreenContentClosed.Invoke(); }); });
    }
    DesktopMobileAds& sdk_;

  private:
    bool used_ = false;
    bool destroyed_ = false;
};

class DesktopInterstitial : public DesktopFullScreen<InterstitialAd> {
  public:
    using DesktopFullScreen::DesktopFullScreen;
    void Show() override { Present(false, {}); }
};

class DesktopRewarded : public DesktopFullScreen<RewardedAd> {
  public:
    using DesktopFullScreen::DesktopFullScreen;
    void Show(std::function<void(const Reward&)> onUserEarnedReward) override {
        Present(true, std::move(onUserEarnedReward));
    }
};

}  // namespace

DesktopMobileAds::DesktopMobileAds(Runtime& runtime) : runtime_(runtime) {
    runtime_.SetService<MobileAds>(this);
}

DesktopMobileAds::~DesktopMobileAds() {
    // Waiting first lets queued callbacks finish while this object and its members still exist.
    threads_.Drain();
    // Another instance may have registered since; its entry must stay.
    if (runtime_.GetService<MobileAds>() == this) runtime_.SetService<MobileAds>(nullptr);
}

int64_t DesktopMobileAds::valueMicros() {
    // Adding a half makes the cast round to nearest for amounts of zero or more: 0.0000126 dollars
    // is 12.6 micros, 13.1 after the half, so 13.
    return static_cast<int64_t>(Network().settings.revenuePerImpression * 1e6 + 0.5);
}

std::string DesktopMobileAds::ResponseInfo() {
    return "house ad (" + Network().settings.networkName + ")" +
           (configuration_.restrictedDataProcessing ? ", restricted data processing" : "");
}

HouseAdNetwork& DesktopMobileAds::Network() { return HouseAdNetwork::For(runtime_, "adMob"); }

void DesktopMobileAds::Initialize(std::function<void()> onInitialized) {
    Network().After(0.3, [this, done = std::move(onInitialized)] { Deliver(done); });
}

std::shared_ptr<BannerView> DesktopMobileAds::CreateBannerView(const std::string&, AdSize,
                                                               AdPosition position) {
    return std::make_shared<DesktopBanner>(*this, position);
}

void DesktopMobileAds::LoadInterstitialAd(const std::string&, InterstitialLoadCallback onLoaded) {
    Network().Load([this, cb = std::move(onLoaded)](bool filled) {
        std::shared_ptr<InterstitialAd> ad;
        // The callback gets either an ad or error 3, not both: without a fill the pointer stays
        // null.
        if (filled) ad = std::make_shared<DesktopInterstitial>(*this);
        Deliver([cb, ad, filled] {
            cb(ad, filled ? std::nullopt : std::optional<AdError>(AdError{3, "No fill."}));
        });
    });
}

void DesktopMobileAds::LoadRewardedAd(const std::string&, RewardedLoadCallback onLoaded) {
    Network().Load([this, cb = std::move(onLoaded)](bool filled) {
        std::shared_ptr<RewardedAd> ad;
        if (filled) ad = std::make_shared<DesktopRewarded>(*this);
        Deliver([cb, ad, filled] {
            cb(ad, filled ? std::nullopt : std::optional<AdError>(AdError{3, "No fill."}));
        });
    });
}

}  // namespace vimo::platform
