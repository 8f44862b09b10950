/*
 * Routes ad requests from the game to two network adapters, asking MAX first and AdMob as the
 * fallback, and passes their events on as its own. Awake creates both adapters on the manager's
 * node, and Init stores the game's hooks, subscribes to the adapters and only then starts them.
 * Banners work from a remembered wish, so a banner that loads after the request can still appear.
 * Full-screen requests share one pending flag, which stays raised while a request passes from MAX
 * to AdMob. Interstitials are also paced by the time the last MAX one closed.
 */
#include "libs/ads/AdManager.h"

#include <exception>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "libs/ads/AdLog.h"
#include "libs/ads/AdManagerSettings.h"
#include "libs/ads/AdMobManager.h"
#include "libs/ads/MaxAdManager.h"
#include "libs/utilities/StaticReset.h"
#include "platform/ads_admob/MobileAds.h"
#include "platform/ads_max/MaxSdk.h"

namespace vimo {

using platform::AdPosition;
using platform::MaxBannerPosition;

// Both tables must list every BannerPosition, because the lookups below use at(), which throws
// std::out_of_range for a missing key. A new enum value therefore needs a row in each.
AdManager::AdManager() {
    _maxBannerPositions = {
        {BannerPosition::TopLeft, MaxBannerPosition::TopLeft},
        {BannerPosition::TopCenter, MaxBannerPosition::TopCenter},
        {BannerPosition::TopRight, MaxBannerPosition::TopRight},
        {BannerPosition::Centered, MaxBannerPosition::Centered},
        {BannerPosition::CenterLeft, MaxBannerPosition::CenterLeft},
        {BannerPosition::CenterRight, MaxBannerPosition::CenterRight},
        {BannerPosition::BottomLeft, MaxBannerPosition::BottomLeft},
        {BannerPosition::BottomCenter, MaxBannerPosition::BottomCenter},
        {BannerPosition::BottomRight, MaxBannerPosition::BottomRight},
    };
    // AdMob has no left or right centre: those take the centre.
    _adMobBannerPosition = {
        {BannerPosition::TopLeft, AdPosition::TopLeft},
        {BannerPosition::TopCenter, AdPosition::Top},
        {BannerPosition::TopRight, AdPosition::TopRight},
        {BannerPosition::Centered, AdPosition::Center},
        {BannerPosition::CenterLeft, AdPosition::Center},
        {BannerPosition::CenterRight, AdPosition::Center},
        {BannerPosition::BottomLeft, AdPosition::BottomLeft},
        {BannerPosition::BottomCenter, AdPosition::Bottom},
        {BannerPosition::BottomRight, AdPosition::BottomRight},
    };
}

const char* AdManager::ToString(InitState state) {
    switch (state) {
        case InitState::NotInitialized:
            return "NotInitialized";
        case InitState::Initializing:
            return "Initializing";
        case InitState::Initialized:
            return "Initialized";
    }
    // Reached only by a value outside the enum, such as a cast integer. With no default case in
    // the switch, compilers can warn when a new state is left out.
    return "?";
}

MaxBannerPosition AdManager::MaxPositionOf(BannerPosition position) const {
    return _maxBannerPositions.at(position);
}
AdPosition AdManager::AdMobPositionOf(BannerPosition position) const {
    return _adMobBannerPosition.at(position);
}

AdManager& AdManager::Instance() {
    if (!_instance) {
        Node* n = Runtime::Current().CreateNode("AdManager");
        n->AddComponent<AdManager>();  // wakes at once outside a build, registering itself
        // When Awake has not run yet, the component is taken from the node directly. A later Awake
        // then finds itself already registered and carries on with its setup instead of destroying
        // itself.
        if (!_instance) _instance = n->GetComponent<AdManager>();
    }
    return *_instance;
}

void AdManager::Awake() {
    // A second manager removes itself before it creates adapters, so the adapters of the
    // registered one stay the only pair made here.
    if (_instance && _instance.get() != this) {
        runtime().Destroy(this);
        return;
    }
    _instance = this;
    // Both statics are cleared together: the settings pointer is borrowed from the caller of Init,
    // and neither should carry over into another runtime.
    ResetOnTeardown(s_resetRegistered, [] {
        _instance.reset();
        ADManagerSettings = nullptr;
    });
    runtime().DontDestroyOnLoad(node());
    _maxAdManager = node()->AddComponent<MaxAdManager>();
    _adMobManager = node()->AddComponent<AdMobManager>();
}

void AdManager::OnDestroy() {
    // The listener captures this, and the SDK object is not part of this node, so it must be taken
    // off by its handle. Handle 0 means none was added, the same convention Init checks before
    // adding one.
    if (auto* sdk = platform::MaxSdk::Current(); sdk && _interstitialHiddenListener)
        sdk->OnInterstitialHiddenEvent.RemoveListener(_interstitialHiddenListener);
    _interstitialHiddenListener = 0;
}

// Gives 0 when no runtime exists. ShouldShowInterstitial reads a stored time of 0 as no
// interstitial closed yet.
double AdManager::SecondsSinceStart() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->time.realtimeSinceStartup : 0;
}

// Starts both networks once. An empty getter is allowed: the load and show questions then count as
// yes and the interval as 0.
void AdManager::Init(const AdManagerSettings& adManagerSettings, BannerPosition bannerPosition,
                     std::optional<Color> bannerBackgroundColor, BoolGetter shouldLoadBannerViewGetter,
                     BoolGetter shouldShowBannerViewGetter, BoolGetter shouldLoadInterstitialGetter,
                     BoolGetter shouldShowInterstitialGetter, IntervalGetter interstitialShowIntervalGetter,
                     AudioMuteStateSetter audioMuteStateSetter, bool cmpDoNotSell) {
    // Once per process: a second start would subscribe every adapter event again (two revenue
    // reports per impression) and restart networks that are already up.
    if (_initCalled) {
        Debug::LogWarning(adlog::Line("AdManager", "Init", "already started; ignored"));
        return;
    }
    _initCalled = true;
    // Only the address is kept, and later interstitial requests read the backfill switch through
    // it, so the caller's settings object must outlive them.
    ADManagerSettings = &adManagerSettings;
    _shouldLoadBannerViewGetter = std::move(shouldLoadBannerViewGetter);
    _shouldShowBannerViewGetter = std::move(shouldShowBannerViewGetter);
    _shouldLoadInterstitialGetter = std::move(shouldLoadInterstitialGetter);
    _shouldShowInterstitialGetter = std::move(shouldShowInterstitialGetter);
    _interstitialShowIntervalGetter = std::move(interstitialShowIntervalGetter);

    // These two answers are taken once, to decide what the adapters load at the start. The getters
    // are asked again on later show requests, so a changed answer takes effect there.
    const bool loadBanner = !_shouldLoadBannerViewGetter || _shouldLoadBannerViewGetter();
    const bool loadInterstitial = !_shouldLoadInterstitialGetter || _shouldLoadInterstitialGetter();

    MaxAdManager* max = _maxAdManager.get();
    AdMobManager* adMob = _adMobManager.get();
    if (!max || !adMob) return;

    // All handlers are attached before either adapter's Init runs, so an event raised during that
    // call is already passed on.
    max->Initialized += [this] { MaxAdInitialized.Invoke(); };
    max->AdRevenuePaid +=
        [this](const std::string& id, const platform::MaxAdInfo& info) { OnMaxAdRevenuePaid(id, info); };
    max->BannerAdLoaded += [this] { OnMaxBannerAdLoaded(); };
    // One failed load raises two events, the general one first and then the network's own. A
    // listener on both hears of the same failure twice.
    max->BannerAdLoadFailed += [this] {
        AnyBannerAdLoadFailed.Invoke();
        MaxBannerAdLoadFailed.Invoke();
    };
    // MAX has priority, so its banner appearing takes AdMob's down before the game is told. The
    // AdMob handler below has no such step for MAX.
    max->BannerAdShown += [this] {
        HideAdMobBanner();
        BannerAdShown.Invoke();
    };
    max->BannerAdClicked += [this] { BannerAdClicked.Invoke(); };
    max->RewardedAdLoaded += [this] { RewardedAdLoaded.Invoke(); };
    if (auto* sdk = platform::MaxSdk::Current(); sdk && !_interstitialHiddenListener)
        _interstitialHiddenListener = sdk->OnInterstitialHiddenEvent.AddListener(
            [this](const std::string&, const platform::MaxAdInfo&) { OnMaxInterstitialHidden(); });

    adMob->Initialized += [this] { AdMobInitialized.Invoke(); };
    adMob->BannerViewLoaded += [this] { OnAdMobBannerViewLoaded(); };
    adMob->BannerViewLoadFailed += [this] {
        AnyBannerAdLoadFailed.Invoke();
        AdMobBannerAdLoadFailed.Invoke();
    };
    adMob->BannerViewShown += [this] { BannerAdShown.Invoke(); };
    adMob->BannerViewClicked += [this] { BannerAdClicked.Invoke(); };

    // Side by side: neither network waits for the other. Both get the do-not-sell choice, AdMob as
    // its restricted data processing.
    adMob->Init(AdMobPositionOf(bannerPosition), loadBanner,
                adManagerSettings.IsAdMobInterstitialBackFillUse() && loadInterstitial, cmpDoNotSell);
    // The background colour and the mute setter go to MAX alone; the AdMob call above receives
    // neither.
    max->Init(MaxPositionOf(bannerPosition), loadBanner, loadInterstitial, bannerBackgroundColor,
              std::move(audioMuteStateSetter), cmpDoNotSell);
}

// The time is taken when the ad closes, so time spent watching it does not count towards the
// interval. It is stored before the event goes out, so a listener asking ShouldShowInterstitial
// gets the new answer.
void AdManager::OnMaxInterstitialHidden() {
    _lastInterstitialShownTime = SecondsSinceStart();
    InterstitialAdClosed.Invoke();
}

void AdManager::HideAdMobBanner() {
    if (auto* adMob = _adMobManager.get()) adMob->HideBannerView();
}

// ---- banner

void AdManager::ShowBanner() {
    if (_shouldLoadBannerViewGetter && !_shouldLoadBannerViewGetter()) return;
    if (_shouldShowBannerViewGetter && !_shouldShowBannerViewGetter()) return;
    // Repeated calls stop here until HideBanner or DestroyBanner clears both flags.
    if (_isBannerViewVisible || _shouldDisplayBannerView) return;
    // The wish is recorded before any attempt. If neither network has a banner yet, it stays set
    // and the load handlers below try again when one arrives.
    _shouldDisplayBannerView = true;
    MaxAdManager* max = _maxAdManager.get();
    AdMobManager* adMob = _adMobManager.get();
    if (!max || !adMob) return;
    _isBannerViewVisible = max->TryShowBanner();
    if (!_isBannerViewVisible) _isBannerViewVisible = adMob->TryShowBannerView();
}

// A load nobody has asked to see changes nothing. When a banner is wanted, MAX is tried even if
// AdMob's is already up, since AdMob only fills in for it.
void AdManager::OnMaxBannerAdLoaded() {
    if (!_shouldDisplayBannerView) return;
    MaxAdManager* max = _maxAdManager.get();
    AdMobManager* adMob = _adMobManager.get();
    if (max && !max->IsBannerAdVisible()) _isBannerViewVisible = max->TryShowBanner() || _isBannerViewVisible;
    if (adMob && adMob->IsBannerViewVisible()) adMob->HideBannerView();
}

void AdManager::OnAdMobBannerViewLoaded() {
    if (!_shouldDisplayBannerView) return;
    MaxAdManager* max = _maxAdManager.get();
    AdMobManager* adMob = _adMobManager.get();
    if (!max || !adMob) return;
    // AdMob steps in only while neither network shows a banner. The adapters are asked directly,
    // so a MAX banner that is already up is not covered.
    if (!adMob->IsBannerViewVisible() && !max->IsBannerAdVisible())
        _isBannerViewVisible = adMob->TryShowBannerView();
}

void AdManager::HideBanner() {
    if (auto* max = _maxAdManager.get()) max->HideBanner();
    HideAdMobBanner();
    _isBannerViewVisible = false;
    // Dropping the wish as well keeps a banner that finishes loading later from reappearing. The
    // hidden event goes out even if no banner was visible.
    _shouldDisplayBannerView = false;
    BannerAdHidden.Invoke();
}

// Clears the same two flags as HideBanner, but does not raise BannerAdHidden itself.
void AdManager::DestroyBanner() {
    if (auto* max = _maxAdManager.get()) max->DestroyBanner();
    if (auto* adMob = _adMobManager.get()) adMob->DestroyBannerView();
    _isBannerViewVisible = false;
    _shouldDisplayBannerView = false;
}

// ---- interstitial

bool AdManager::ShouldShowInterstitial() {
    if (_shouldLoadInterstitialGetter && !_shouldLoadInterstitialGetter()) return false;
    if (_shouldShowInterstitialGetter && !_shouldShowInterstitialGetter()) return false;
    const int32_t interval = _interstitialShowIntervalGetter ? _interstitialShowIntervalGetter() : 0;
    // An interval of 0 turns pacing off, and a stored time of 0 lets the first interstitial
    // through. With an interval of 30 and the last ad closed at 100 seconds, a request at 120 is
    // refused (20 < 30) and one at 130 passes.
    if (interval == 0 || _lastInterstitialShownTime == 0) return true;
    return SecondsSinceStart() - _lastInterstitialShownTime >= interval;
}

// The hooks and pacing come first, so a loaded interstitial still counts as not ready until its
// interval has passed. AdMob counts only with the backfill switch on.
bool AdManager::IsInterstitialAdReady() {
    if (!ShouldShowInterstitial()) return false;
    MaxAdManager* max = _maxAdManager.get();
    AdMobManager* adMob = _adMobManager.get();
    if (max && max->IsInterstitialReady()) return true;
    return ADManagerSettings && ADManagerSettings->IsAdMobInterstitialBackFillUse() && adMob &&
           adMob->IsInterstitialReady();
}

bool AdManager::IsFullScreenAdShowing() const {
    // The flag covers the gaps the adapters cannot report, between a request and its ad appearing
    // and during the move from MAX to AdMob.
    if (_fullScreenRequestPending) return true;
    if (auto* max = _maxAdManager.get(); max && max->IsFullScreenAdShowing()) return true;
    auto* adMob = _adMobManager.get();
    return adMob && adMob->IsFullScreenAdShowing();
}

void AdManager::ShowInterstitial(std::function<void(bool)> interstitialCallback) {
    MaxAdManager* max = _maxAdManager.get();
    if (!ShouldShowInterstitial() || !max) {
        if (interstitialCallback) interstitialCallback(false);
        return;
    }
    // One full-screen ad at a time: a request while one is on screen (or on its way there) ends
    // at once, instead of putting a second ad over the first on the other network.
    if (IsFullScreenAdShowing()) {
        Debug::Log(adlog::Line("AdManager", "ShowInterstitial", "a full-screen ad is already showing"));
        if (interstitialCallback) interstitialCallback(false);
        return;
    }
    // Raised before MAX is called, because finish lowers it and an answer given inside that call
    // would otherwise be overwritten.
    _fullScreenRequestPending = true;
    Ref<AdManager> self(this);
    auto finish = [self, cb = std::move(interstitialCallback)](bool shown) {
        // The flag is lowered before the callback runs, so the callback may request another ad.
        // The callback is called even if the manager is gone by then.
        if (AdManager* me = self.get()) me->_fullScreenRequestPending = false;
        if (cb) cb(shown);
    };
    // The lambda is mutable because finish is moved on to AdMob. Each path uses finish once:
    // either MAX's answer is final, or AdMob inherits it with the pending flag still raised.
    max->ShowInterstitial([self, finish = std::move(finish)](bool shown) mutable {
        AdManager* me = self.get();
        const bool backfill = me && ADManagerSettings && ADManagerSettings->IsAdMobInterstitialBackFillUse();
        if (shown || !backfill || !me->_adMobManager) {
            finish(shown);
            return;
        }
        me->_adMobManager->ShowInterstitial(std::move(finish));
    });
}

AdTask<bool> AdManager::ShowInterstitialAsync() {
    AdTask<bool> task;
    // Copies of a task share one state, so completing the captured copy completes the returned
    // one. A refused request is already done when the caller receives it.
    ShowInterstitial([task](bool shown) { task.Complete(shown); });
    return task;
}

// ---- rewarded

bool AdManager::IsRewardedAdReady() {
    MaxAdManager* max = _maxAdManager.get();
    AdMobManager* adMob = _adMobManager.get();
    return (max && max->IsRewardedReady()) || (adMob && adMob->IsRewardedAdReady());
}

void AdManager::ShowRewardedAd(std::function<void(RewardedAdResult)> onComplete) {
    MaxAdManager* max = _maxAdManager.get();
    // Without a callback nothing is shown, since the result could not be delivered.
    if (!onComplete) return;
    if (!max) {
        onComplete(RewardedAdResult::NotInitialized);
        return;
    }
    if (IsFullScreenAdShowing()) {
        Debug::Log(adlog::Line("AdManager", "ShowRewardedAd", "a full-screen ad is already showing"));
        onComplete(RewardedAdResult::NotLoaded);
        return;
    }
    _fullScreenRequestPending = true;
    Ref<AdManager> self(this);
    auto release = [self] {
        if (AdManager* me = self.get()) me->_fullScreenRequestPending = false;
    };
    max->ShowRewardedAd([self, onComplete, release](RewardedAdResult maxResult) {
        // These two results end the request with MAX. The other four, such as NotLoaded or
        // FailedToDisplay, lead to an attempt with AdMob.
        if (maxResult == RewardedAdResult::Rewarded || maxResult == RewardedAdResult::Cancelled) {
            release();
            onComplete(maxResult);
            return;
        }
        AdManager* me = self.get();
        AdMobManager* adMob = me ? me->_adMobManager.get() : nullptr;
        // When AdMob cannot even attempt a display, the caller still learns how the request
        // ended: MAX's own answer, instead of nothing at all. AdMob's first unit may answer
        // NotLoaded before its second one shows: only a final answer ends the request.
        auto answered = std::make_shared<bool>(false);
        // The answered flag is shared because AdMob's callback can outlive this lambda. If MAX
        // gives FailedToLoad and AdMob returns false without calling back, the caller gets
        // FailedToLoad; if AdMob has already called back, MAX's result is dropped so the caller
        // does not hear both.
        const bool attempted =
            adMob && adMob->ShowRewardedAd([onComplete, answered, release](RewardedAdResult r) {
                *answered = true;
                if (r != RewardedAdResult::NotLoaded) release();
                onComplete(r);
            });
        if (!attempted) release();
        if (!attempted && !*answered) onComplete(maxResult);
    });
}

AdTask<AdManager::RewardedAdResult> AdManager::ShowRewardedAdAsync() {
    AdTask<RewardedAdResult> task;
    ShowRewardedAd([task](RewardedAdResult r) { task.Complete(r); });
    return task;
}

// ---- revenue

void AdManager::OnMaxAdRevenuePaid(const std::string& adUnitId, const platform::MaxAdInfo& adInfo) {
    // An exception from the analytics hook ends here as a log line instead of travelling back into
    // the adapter that raised the revenue event.
    try {
        // The revenue is passed as a double and the other values as text. The event's own id
        // stands in when the ad info names no unit.
        const std::vector<AnalyticsParameter> parameters = {
            {"ad_platform", std::string("AppLovin")},
            {"ad_source", adInfo.networkName},
            {"ad_unit_name", adInfo.adUnitIdentifier.empty() ? adUnitId : adInfo.adUnitIdentifier},
            {"ad_format", adInfo.adFormat},
            {"value", adInfo.revenue},
            {"currency", std::string("USD")},
        };
        if (AnalyticsEventLogger)
            AnalyticsEventLogger("ad_impression", parameters);
        else
            Debug::Log(
                adlog::Line("AdManager", "OnMaxAdRevenuePaid", "ad_impression (no analytics service)"));
    } catch (const std::exception& e) {
        Debug::LogError(adlog::Line("AdManager", "OnMaxAdRevenuePaid", e.what()));
    } catch (...) {
        Debug::LogError(adlog::Line("AdManager", "OnMaxAdRevenuePaid", "unknown error"));
    }
}

}  // namespace vimo
