#pragma once
// The one facade through which the game shows ads. MAX serves every format first; AdMob is tried
// when MAX cannot (banners always, interstitials with the backfill switch, rewarded videos always).
// The facade starts both adapters side by side, paces interstitials through the game's hooks,
// hands results back and reports MAX ad revenue to analytics. Everything runs on the main thread.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace vimo {

namespace platform {
enum class MaxBannerPosition;
enum class AdPosition;
struct MaxAdInfo;
}  // namespace platform

class AdManagerSettings;
class MaxAdManager;
class AdMobManager;

// A result that arrives later; a routine can co_await it.
template <class T>
class AdTask {
    struct State {
        std::optional<T> value;
    };

  public:
    AdTask() : state_(std::make_shared<State>()) {}
    void Complete(T value) const {
        if (!state_->value) state_->value = std::move(value);
    }
    bool isDone() const { return state_->value.has_value(); }
    const std::optional<T>& result() const { return state_->value; }

    struct Awaiter {
        std::shared_ptr<State> state;
        WaitUntil wait;
        bool await_ready() const noexcept { return state->value.has_value(); }
        void await_suspend(std::coroutine_handle<> h) { wait.await_suspend(h); }
        T await_resume() const { return *state->value; }
    };
    Awaiter operator co_await() const {
        auto s = state_;
        return Awaiter{s, WaitUntil([s] { return s->value.has_value(); })};
    }

  private:
    std::shared_ptr<State> state_;
};

class AdManager : public Component {
  public:
    enum class InitState { NotInitialized = 0, Initializing = 1, Initialized = 2 };
    enum class RewardedAdResult {
        NotInitialized = 0,
        NotLoaded = 1,
        Rewarded = 2,
        Cancelled = 3,
        FailedToDisplay = 4,
        FailedToLoad = 5,
    };
    enum class BannerPosition {
        TopLeft = 0,
        TopCenter = 1,
        TopRight = 2,
        Centered = 3,
        CenterLeft = 4,
        CenterRight = 5,
        BottomLeft = 6,
        BottomCenter = 7,
        BottomRight = 8,
    };

    // The state's name as the log lines give it ("Initializing").
    static const char* ToString(InitState state);

    using BoolGetter = std::function<bool()>;
    using IntervalGetter = std::function<int32_t()>;
    using AudioMuteStateSetter = std::function<void(bool)>;

    // One analytics parameter: a text or a double.
    struct AnalyticsParameter {
        std::string name;
        std::variant<std::string, double> value;
    };
    // Where "ad_impression" goes. The analytics service sets it when it starts; until then the
    // event is written to the log only.
    static inline std::function<void(const std::string& eventName, const std::vector<AnalyticsParameter>&)>
        AnalyticsEventLogger;

    // The facade; made on first use as the scene object "AdManager", kept across scene loads.
    static AdManager& Instance();
    static AdManager* InstanceOrNull() { return _instance.get(); }
    static inline const AdManagerSettings* ADManagerSettings = nullptr;

    void Init(const AdManagerSettings& adManagerSettings, BannerPosition bannerPosition,
              std::optional<Color> bannerBackgroundColor, BoolGetter shouldLoadBannerViewGetter,
              BoolGetter shouldShowBannerViewGetter, BoolGetter shouldLoadInterstitialGetter,
              BoolGetter shouldShowInterstitialGetter, IntervalGetter interstitialShowIntervalGetter,
              AudioMuteStateSetter audioMuteStateSetter, bool cmpDoNotSell);

    bool IsBannerViewVisible() const { return _isBannerViewVisible; }
    bool ShouldDisplayBannerView() const { return _shouldDisplayBannerView; }
    bool IsInterstitialAdReady();
    bool IsRewardedAdReady();

    void ShowBanner();
    void HideBanner();
    void DestroyBanner();

    bool ShouldShowInterstitial();
    // An interstitial or rewarded ad is on screen, or a request for one has not ended yet. While
    // it is, further full-screen requests end at once and the game ignores its Back key.
    bool IsFullScreenAdShowing() const;
    void ShowInterstitial(std::function<void(bool)> interstitialCallback);
    AdTask<bool> ShowInterstitialAsync();
    // onComplete must be present.
    void ShowRewardedAd(std::function<void(RewardedAdResult)> onComplete);
    AdTask<RewardedAdResult> ShowRewardedAdAsync();

    Event<> MaxAdInitialized, AdMobInitialized, BannerAdShown, BannerAdHidden, BannerAdClicked,
        AnyBannerAdLoadFailed, AdMobBannerAdLoadFailed, MaxBannerAdLoadFailed, InterstitialAdClosed,
        RewardedAdLoaded;

    // The two position tables, filled at construction.
    platform::MaxBannerPosition MaxPositionOf(BannerPosition position) const;
    platform::AdPosition AdMobPositionOf(BannerPosition position) const;

    MaxAdManager* maxAdManager() const { return _maxAdManager.get(); }
    AdMobManager* adMobManager() const { return _adMobManager.get(); }
    double lastInterstitialShownTime() const { return _lastInterstitialShownTime; }

    AdManager();
    void Awake() override;
    void OnDestroy() override;

  private:
    void OnMaxBannerAdLoaded();
    void OnAdMobBannerViewLoaded();
    void OnMaxAdRevenuePaid(const std::string& adUnitId, const platform::MaxAdInfo& adInfo);
    void OnMaxInterstitialHidden();
    void HideAdMobBanner();
    static double SecondsSinceStart();

    static inline Ref<AdManager> _instance;
    static inline Runtime* s_resetRegistered = nullptr;

    bool _isBannerViewVisible = false;
    bool _shouldDisplayBannerView = false;
    Ref<MaxAdManager> _maxAdManager;
    Ref<AdMobManager> _adMobManager;
    std::map<BannerPosition, platform::MaxBannerPosition> _maxBannerPositions;
    std::map<BannerPosition, platform::AdPosition> _adMobBannerPosition;
    BoolGetter _shouldLoadBannerViewGetter, _shouldShowBannerViewGetter, _shouldLoadInterstitialGetter,
        _shouldShowInterstitialGetter;
    IntervalGetter _interstitialShowIntervalGetter;
    double _lastInterstitialShownTime = 0;
    int _interstitialHiddenListener = 0;
    bool _initCalled = false;
    bool _fullScreenRequestPending = false;
};

}  // namespace vimo
