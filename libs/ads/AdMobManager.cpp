/*
 * Runs one banner, one interstitial and up to two rewarded units on the AdMob SDK, and turns the
 * SDK's callbacks into events and per-request results. Init starts the SDK, and its answer leads
 * to OnInitialized, which issues the first requests. Full-screen ads then go round a loop: load,
 * show, and load again once the ad closes or fails to open, with a growing attempt counter behind
 * the wait after a failed load. RewardedAdElement keeps the state of one rewarded unit and borrows
 * the SDK pointer, the alive flag and the retry timer from its parent. A show request uses only
 * what is already loaded; otherwise it may start a load, and the caller has to ask again.
 */
#include "libs/ads/AdMobManager.h"

#include <exception>

#include "engine/core/Log.h"
#include "libs/ads/AdLog.h"
#include "libs/ads/AdManagerSettings.h"
#include "libs/utilities/CoroutineManager.h"
#include "libs/utilities/CoroutineManagerExtensions.h"
#include "libs/utilities/ThreadDispatcher.h"
#include "libs/utilities/TimeHelper.h"

namespace vimo {

namespace {
// The unit id getters return a reference, so their fallback has to be an object that outlives the
// call; a temporary string would dangle.
const std::string kNoUnit;
// Read anew on each call, so the getters follow the facade's current settings pointer, which may
// be null.
const AdManagerSettings* Settings() { return AdManager::ADManagerSettings; }
}  // namespace

const std::string& AdMobManager::BannerAdUnitId() const {
    return Settings() ? Settings()->AdMobBannerAdUnitId() : kNoUnit;
}
const std::string& AdMobManager::InterstitialAdUnitId() const {
    return Settings() ? Settings()->AdMobInterstitialAdUnitId() : kNoUnit;
}
const std::string& AdMobManager::RewardedAdUnitId() const {
    return Settings() ? Settings()->AdMobRewardedAdUnitId() : kNoUnit;
}
const std::string& AdMobManager::RewardedAdUnitIdSecond() const {
    return Settings() ? Settings()->AdMobRewardedAdUnitIdSecond() : kNoUnit;
}

void AdMobManager::Post(const std::shared_ptr<bool>& alive, std::function<void()> work) {
    ThreadDispatcher::AddAction([alive, work = std::move(work)] {
        // The flag is read when the queued work runs, not when it is queued. Work that was already
        // waiting when OnDestroy cleared the flag is therefore dropped, and the `this` captured
        // inside it is not touched.
        if (*alive) work();
    });
}

void AdMobManager::ScheduleRetry(int& retryAttempt, std::function<void()> load) {
    // Counted up before the delay is computed: the first failure after a success asks for the
    // delay of attempt 1, the next for attempt 2. The reference is used only during this call; the
    // waiting coroutine does not hold it.
    ++retryAttempt;
    CoroutineManagerExtensions::StartCoroutine(
        CoroutineManager::RunDelayedCoroutine(adlog::RetryDelaySeconds(retryAttempt), std::move(load), {},
                                              TimeHelper::UnscaledDeltaTimeFunc()),
        this);
}

void AdMobManager::Awake() { *_alive = true; }

// Takes effect once. When there is no SDK the state stays NotInitialized, so a later call can try
// again; after a start has begun, further calls return at the first check and their arguments are
// ignored.
void AdMobManager::Init(platform::AdPosition bannerViewPosition, bool initializeBannerView,
                        bool initializeInterstitialAd, bool restrictedDataProcessing) {
    if (_initializationState != InitState::NotInitialized) return;
    _sdk = platform::MobileAds::Current();
    if (!_sdk) {
        Debug::LogError(adlog::Line("AdMobManager", "Init", "no AdMob SDK in this build"));
        return;
    }
    // Moved on before the SDK is started, so a second Init arriving while the answer is still
    // pending cannot start it twice.
    _initializationState = InitState::Initializing;
    _bannerViewPosition = bannerViewPosition;
    _sdk->SetiOSAppPauseOnBackground(true);
    _sdk->SetRequestConfiguration(platform::RequestConfiguration{
        platform::TagForChildDirectedTreatment::Unspecified, restrictedDataProcessing});
    // The flag is copied into the callback here, on the calling thread, because the callback may
    // run on an SDK thread, where the adapter's own members must not be read.
    _sdk->Initialize([this, alive = _alive, initializeBannerView, initializeInterstitialAd] {
        Post(alive, [this, initializeBannerView, initializeInterstitialAd] {
            OnInitialized(initializeBannerView, initializeInterstitialAd);
        });
    });
}

void AdMobManager::OnInitialized(bool initializeBannerView, bool initializeInterstitialAd) {
    // Set before the requests below: RequestBanner raises BannerAdInitialized before it returns,
    // and a listener that calls TryShowBannerView from there has to pass the state check.
    _initializationState = InitState::Initialized;
    if (initializeBannerView) RequestBanner(_bannerViewPosition);
    if (initializeInterstitialAd) RequestInterstitialAd();
    const bool second = Settings() && Settings()->IsAdMob2NdRewardedBackFillUse();
    _rewardedAdElements.clear();
    // The elements sit behind unique_ptr because their SDK callbacks capture `this`: growing the
    // vector moves the pointers, not the elements. With the second unit switched on the loop runs
    // for i = 0 and 1, otherwise for 0 alone.
    for (int i = 0; i < (second ? 2 : 1); ++i)
        _rewardedAdElements.push_back(std::make_unique<RewardedAdElement>());
    _rewardedAdElements[0]->InitRewardedElement(this, RewardedAdUnitId());
    if (second) _rewardedAdElements[1]->InitRewardedElement(this, RewardedAdUnitIdSecond());
    // Raised last, when the rewarded elements exist and their loads have been requested. This
    // means the adapter is usable, not that an ad has loaded.
    Initialized.Invoke();
}

// ---- banner

void AdMobManager::RequestBanner(platform::AdPosition position) {
    if (!_sdk) return;
    Debug::Log("Creating banner view.");
    // Replacing a view goes through the full teardown, which detaches the old listeners and clears
    // the loaded and visible flags, so the new view starts out as not loaded and hidden.
    if (_bannerView) DestroyBannerView();
    const auto size =
        _sdk->GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(platform::AdSize::FullWidth);
    _bannerView = _sdk->CreateBannerView(BannerAdUnitId(), size, position);
    auto view = _bannerView;
    auto alive = _alive;
    // The view holds these listeners, so they hold the view only weakly.
    std::weak_ptr<platform::BannerView> weak = view;
    // The position of each handle is a contract with DestroyBannerView, which removes them by
    // index: 0 loaded, 1 load failed, 2 clicked, 3 paid. A listener added or moved here needs the
    // same change there, including the expected size of 4.
    _bannerListeners = {
        view->OnBannerAdLoaded.Add([this, alive, weak] {
            Post(alive, [this, weak] {
                auto view = weak.lock();
                if (!view || view != _bannerView) return;  // a view destroyed meanwhile
                Debug::Log("Banner view loaded an ad with response : " + view->GetResponseInfo());
                // A success ends the series of failures, so the next one starts again from attempt
                // 1.
                _retryAttemptBannerView = 0;
                _isBannerAdLoaded = true;
                // Loading must not put a banner on screen by itself. Until TryShowBannerView has
                // set the flag, and again after HideBannerView, an ad that arrives is hidden.
                if (!_isBannerViewVisible) view->Hide();
                BannerViewLoaded.Invoke();
            });
        }),
        view->OnBannerAdLoadFailed.Add([this, alive, weak](const platform::AdError& error) {
            Post(alive, [this, weak, error] {
                if (weak.lock() != _bannerView) return;
                _isBannerAdLoaded = false;
                Debug::LogError("Banner view failed to load an ad with error : " + error.message);
                BannerViewLoadFailed.Invoke();
                // The retry builds a whole new view through RequestBanner instead of reloading
                // this one, at the position kept by Init.
                ScheduleRetry(_retryAttemptBannerView, [this] { RequestBanner(_bannerViewPosition); });
            });
        }),
        view->OnAdClicked.Add([this, alive] { Post(alive, [this] { BannerViewClicked.Invoke(); }); }),
        view->OnAdPaid.Add([this, alive, weak](const platform::AdValue& value) {
            Post(alive, [this, weak, value] {
                Debug::Log(fmt::format("Banner view paid {0} {1}.", value.Value, value.CurrencyCode));
                BannerViewAdPaid.Invoke();
                // The source is read here, on the main thread, from the view that was paid for.
                auto view = weak.lock();
                AdPaid.Invoke(AdMobPaidImpression{BannerAdUnitId(), "BANNER",
                                                  view ? view->GetAdSourceName() : "", value});
            });
        }),
    };
    Debug::Log("Banner view created.");
    Debug::Log("Loading banner ad.");
    // Started only after the listeners are attached and `_bannerView` is set, because the handlers
    // compare their view with that member.
    view->LoadAd();
    // Initialized here means that a view exists and has been asked to load; whether it holds an ad
    // is tracked separately in `_isBannerAdLoaded`.
    _bannerInitializationState = InitState::Initialized;
    BannerAdInitialized.Invoke();
}

// Returns true only when Show was called on a loaded banner. If no view exists, for example after
// DestroyBannerView, it requests one and returns false; the banner does not appear by itself when
// that load ends, so the caller has to try again.
bool AdMobManager::TryShowBannerView() {
    if (_initializationState != InitState::Initialized) {
        Debug::Log(
            adlog::Line("AdMobManager", "TryShowBannerView", AdManager::ToString(_initializationState)) +
            "!");
        return false;
    }
    if (_bannerView && _bannerInitializationState != InitState::NotInitialized) {
        if (!_isBannerAdLoaded) {
            Debug::Log("AdMobManager --> TryShowBannerView() --> Not loaded!");
            return false;
        }
        // Set along with Show, so that a later load event on this view leaves the banner on screen
        // instead of hiding it.
        _isBannerViewVisible = true;
        _bannerView->Show();
        BannerViewShown.Invoke();
        return true;
    }
    RequestBanner(_bannerViewPosition);
    return false;
}

// Keeps the view and its loaded ad, so TryShowBannerView can bring the banner back without a new
// load.
void AdMobManager::HideBannerView() {
    if (!_bannerView) return;
    _bannerView->Hide();
    _isBannerViewVisible = false;
}

// Safe to repeat: the flags are cleared in any case, but without a view nothing else happens and
// BannerAdDestroyed is not raised.
void AdMobManager::DestroyBannerView() {
    _isBannerAdLoaded = false;
    _isBannerViewVisible = false;
    if (!_bannerView) return;
    // The handles are read by index, so this runs only when the full set is there. They are
    // removed before Destroy, so tearing the view down no longer reaches these listeners.
    if (_bannerListeners.size() == 4) {
        _bannerView->OnBannerAdLoaded.Remove(_bannerListeners[0]);
        _bannerView->OnBannerAdLoadFailed.Remove(_bannerListeners[1]);
        _bannerView->OnAdClicked.Remove(_bannerListeners[2]);
        _bannerView->OnAdPaid.Remove(_bannerListeners[3]);
    }
    _bannerListeners.clear();
    _bannerView->Destroy();
    _bannerView.reset();
    _bannerInitializationState = InitState::NotInitialized;
    BannerAdDestroyed.Invoke();
}

// ---- interstitial

void AdMobManager::DestroyInterstitial() {
    // Lets go of the ad and its listeners only. The loading flag, the showing flag and the waiting
    // callback are left to the callers, which is why the close handler can call this on its way to
    // a new load and still answer its caller afterwards.
    if (!_interstitialAd) return;
    Debug::Log("Destroying interstitial ad.");
    if (_interstitialListeners.size() == 3) {
        _interstitialAd->OnAdFullScreenContentClosed.Remove(_interstitialListeners[0]);
        _interstitialAd->OnAdFullScreenContentFailed.Remove(_interstitialListeners[1]);
        _interstitialAd->OnAdPaid.Remove(_interstitialListeners[2]);
    }
    _interstitialListeners.clear();
    _interstitialAd->Destroy();
    _interstitialAd.reset();
}

// Drops the ad held now before asking for another, so calling this while an ad is on screen would
// take away its close event. ShowInterstitial checks for that first.
void AdMobManager::RequestInterstitialAd() {
    if (!_sdk) return;
    DestroyInterstitial();
    Debug::Log("Loading interstitial ad.");
    // ShowInterstitial reads this flag to avoid a second load beside this one; the handlers for
    // the SDK's answer clear it.
    _isInterstitialAdLoading = true;
    try {
        _sdk->LoadInterstitialAd(InterstitialAdUnitId(),
                                 [this, alive = _alive](std::shared_ptr<platform::InterstitialAd> ad,
                                                        std::optional<platform::AdError> error) {
                                     Post(alive, [this, ad, error] { OnInterstitialLoaded(ad, error); });
                                 });
    } catch (const std::exception& e) {
        Debug::LogError(std::string("RequestInterstitialAd() --> ") + e.what());
    }
}

void AdMobManager::OnInterstitialLoaded(std::shared_ptr<platform::InterstitialAd> ad,
                                        std::optional<platform::AdError> error) {
    // The answer has three forms: an error, neither error nor ad, or an ad. The first two both go
    // through the retry path, and an error wins even if an ad came with it.
    if (error) {
        Debug::LogError("Interstitial ad failed to load an ad with error : " + error->message);
        OnInterstitialFailedToLoad();
        return;
    }
    if (!ad) {
        Debug::LogError("Unexpected error: Interstitial load event fired with null ad and null error.");
        OnInterstitialFailedToLoad();
        return;
    }
    Debug::Log("Interstitial ad loaded with response : " + ad->GetResponseInfo());
    DestroyInterstitial();  // a load answered after another one: keep only the newest
    _interstitialAd = ad;
    auto alive = _alive;
    // DestroyInterstitial removes these by index: 0 closed, 1 failed to open, 2 paid.
    _interstitialListeners = {
        ad->OnAdFullScreenContentClosed.Add([this, alive] {
            Post(alive, [this] {
                Debug::Log("Interstitial ad full screen content closed.");
                // The flag is cleared and the next load requested before the caller is told. The
                // callback may call ShowInterstitial again: it is then not refused as already
                // showing, and it finds the load under way instead of starting another.
                _isInterstitialShowing = false;
                RequestInterstitialAd();
                FinishInterstitial(true);
            });
        }),
        ad->OnAdFullScreenContentFailed.Add([this, alive](const platform::AdError& e) {
            Post(alive, [this, e] {
                Debug::LogError("Interstitial ad failed to open full screen content with error : " +
                                e.message);
                _isInterstitialShowing = false;
                RequestInterstitialAd();
                FinishInterstitial(false);
            });
        }),
        ad->OnAdPaid.Add([this, alive, source = ad->GetAdSourceName()](const platform::AdValue& value) {
            // `source` was copied when the ad loaded, since by the time this work runs the ad may
            // already have been replaced.
            Post(alive, [this, source, value] {
                Debug::Log(fmt::format("Interstitial ad paid {0} {1}.", value.Value, value.CurrencyCode));
                InterstitialAdPaid.Invoke();
                AdPaid.Invoke(AdMobPaidImpression{InterstitialAdUnitId(), "INTER", source, value});
            });
        }),
    };
    _retryAttemptInterstitialAd = 0;
    _isInterstitialAdLoading = false;
}

// The loading flag is cleared before the wait, so a ShowInterstitial during the back-off may
// request an ad at once. No caller is told here: a callback is stored only when a loaded ad is
// shown.
void AdMobManager::OnInterstitialFailedToLoad() {
    _isInterstitialAdLoading = false;
    ScheduleRetry(_retryAttemptInterstitialAd, [this] { RequestInterstitialAd(); });
}

// Hands the result to the waiting caller at most once; without a callback it does nothing.
void AdMobManager::FinishInterstitial(bool shown) {
    if (auto cb = std::move(_interstitialAdCallback)) {
        // A moved-from std::function has an unspecified state, so it is emptied explicitly. This
        // comes before the call because the callback may start a new show that stores its own
        // callback here.
        _interstitialAdCallback = nullptr;
        cb(shown);
    }
}

// Looks at the interstitial and at the rewarded units together, so that neither kind is opened
// over the other.
bool AdMobManager::IsFullScreenAdShowing() const {
    if (_isInterstitialShowing) return true;
    for (const auto& e : _rewardedAdElements)
        if (e->isShowing()) return true;
    return false;
}

bool AdMobManager::IsInterstitialReady() const { return _interstitialAd && _interstitialAd->CanShowAd(); }

// A given `onComplete` gets false before this returns if no ad can be shown; otherwise it is kept
// until the ad closes (true) or fails to open (false).
void AdMobManager::ShowInterstitial(std::function<void(bool)> onComplete) {
    // The ad on screen keeps its callback: requesting a new one now would destroy it, and with it
    // the close that its caller waits for.
    if (IsFullScreenAdShowing()) {
        Debug::Log("ShowInterstitial() --> Already showing!");
        if (onComplete) onComplete(false);
        return;
    }
    if (_initializationState == InitState::Initialized && IsInterstitialReady()) {
        // The callback and the flag are in place before Show, so whatever the SDK reports about
        // this ad finds them.
        _interstitialAdCallback = std::move(onComplete);
        _isInterstitialShowing = true;
        _interstitialAd->Show();
        return;
    }
    if (_initializationState == InitState::Initialized) {
        // One load at a time: a second request while one is under way would only be thrown away.
        if (!_isInterstitialAdLoading) RequestInterstitialAd();
    } else {
        Debug::Log("ShowInterstitial() --> Not initialized!");
    }
    if (onComplete) onComplete(false);
}

// ---- rewarded

bool AdMobManager::IsRewardedAdReady() const {
    // The list stays empty until OnInitialized has run, so this also covers the time before the
    // SDK has started.
    if (_rewardedAdElements.empty()) return false;
    if (_rewardedAdElements[0]->IsRewardedAdReady()) return true;
    // The setting is read on each call, but the number of elements was fixed in OnInitialized. If
    // it is switched on later the size is still 1, and the size check keeps index 1 from being
    // read.
    return Settings() && Settings()->IsAdMob2NdRewardedBackFillUse() && _rewardedAdElements.size() > 1 &&
           _rewardedAdElements[1]->IsRewardedAdReady();
}

// Tries the first unit and, if that does not start a video, the second one when it is in use. The
// return value tells whether a video was started.
bool AdMobManager::ShowRewardedAd(std::function<void(RewardedAdResult)> callback) {
    if (_initializationState != InitState::Initialized || _rewardedAdElements.empty()) {
        Debug::Log(
            fmt::format("{0}() --> {1}!", "ShowRewardedAd", AdManager::ToString(_initializationState)));
        return false;
    }
    // A second video over the one on screen (the other unit's) would be two at once.
    if (IsFullScreenAdShowing()) {
        Debug::Log("ShowRewardedAd() --> Already showing!");
        return false;
    }
    if (_rewardedAdElements[0]->ShowRewardedAd(callback)) return true;
    if (Settings() && Settings()->IsAdMob2NdRewardedBackFillUse() && _rewardedAdElements.size() > 1)
        return _rewardedAdElements[1]->ShowRewardedAd(std::move(callback));
    return false;
}

void AdMobManager::OnDestroy() {
    // Queued SDK work must not reach a dead adapter; the ads themselves are let go. When the SDK
    // has gone first (a test's fake), its ads cannot be asked for anything any more.
    *_alive = false;
    // The stored pointer is compared with the current SDK before it is used. If they differ, the
    // ads are only released, with no Remove or Destroy call on them.
    if (!_sdk || platform::MobileAds::Current() != _sdk) {
        _rewardedAdElements.clear();
        _interstitialAd.reset();
        _bannerView.reset();
        _sdk = nullptr;
        return;
    }
    for (auto& e : _rewardedAdElements) e->DestroyRewardedAd();
    DestroyInterstitial();
    DestroyBannerView();
}

// ---- one rewarded unit

void RewardedAdElement::InitRewardedElement(AdMobManager* parent, std::string rewardedAdUnitId) {
    // The parent has to be set before the request, which reaches the SDK through it. The pointer
    // is not owning: the parent owns this element.
    _parent = parent;
    _rewardedAdUnitId = std::move(rewardedAdUnitId);
    RequestRewardedAd();
}

void RewardedAdElement::DestroyRewardedAd() {
    if (!_rewardedAd) return;
    Debug::Log("Destroying rewarded ad.");
    if (_listeners.size() == 3) {
        _rewardedAd->OnAdFullScreenContentClosed.Remove(_listeners[0]);
        _rewardedAd->OnAdFullScreenContentFailed.Remove(_listeners[1]);
        _rewardedAd->OnAdPaid.Remove(_listeners[2]);
    }
    _listeners.clear();
    _rewardedAd->Destroy();
    _rewardedAd.reset();
}

void RewardedAdElement::RequestRewardedAd() {
    // Does nothing without a parent that has an SDK, so the code below may use both freely.
    if (!_parent || !_parent->sdk()) return;
    DestroyRewardedAd();
    Debug::Log("Loading rewarded ad.");
    _isRewardedAdLoading = true;
    try {
        // The parent's flag guards this element too, because the element lives in the parent's
        // list and that list is emptied at teardown only after the flag is false.
        _parent->sdk()->LoadRewardedAd(
            _rewardedAdUnitId, [this, alive = _parent->aliveFlag()](std::shared_ptr<platform::RewardedAd> ad,
                                                                    std::optional<platform::AdError> error) {
                AdMobManager::Post(alive, [this, ad, error] { OnLoaded(ad, error); });
            });
    } catch (const std::exception& e) {
        Debug::LogError(std::string("RequestRewardedAd() --> ") + e.what());
    }
}

void RewardedAdElement::OnLoaded(std::shared_ptr<platform::RewardedAd> ad,
                                 std::optional<platform::AdError> error) {
    if (error) {
        Debug::LogError("Rewarded ad failed to load an ad with error : " + error->message);
        OnFailedToLoad();
        return;
    }
    if (!ad) {
        Debug::LogError("Unexpected error: Rewarded load event fired with null ad and null error.");
        OnFailedToLoad();
        return;
    }
    Debug::Log("Rewarded ad loaded with response : " + ad->GetResponseInfo());
    DestroyRewardedAd();
    _rewardedAd = ad;
    auto alive = _parent->aliveFlag();
    // DestroyRewardedAd removes these by index: 0 closed, 1 failed to open, 2 paid.
    _listeners = {
        ad->OnAdFullScreenContentClosed.Add([this, alive] {
            AdMobManager::Post(alive, [this] {
                Debug::Log("Rewarded ad full screen content closed.");
                _isShowing = false;
                RequestRewardedAd();
                // The reward and the close arrive as separate events. If the reward came first,
                // Finish has already delivered Rewarded and the close adds nothing; if the video
                // was closed without one, the caller gets Cancelled here.
                if (!_isRewardedAdRewardEarned) Finish(RewardedAdResult::Cancelled);
            });
        }),
        ad->OnAdFullScreenContentFailed.Add([this, alive](const platform::AdError& e) {
            AdMobManager::Post(alive, [this, e] {
                Debug::LogError("Rewarded ad failed to open full screen content with error : " + e.message);
                _isShowing = false;
                RequestRewardedAd();
                Finish(RewardedAdResult::FailedToDisplay);
            });
        }),
        ad->OnAdPaid.Add([this, alive, source = ad->GetAdSourceName()](const platform::AdValue& value) {
            AdMobManager::Post(alive, [this, source, value] {
                Debug::Log(fmt::format("Rewarded ad paid {0} {1}.", value.Value, value.CurrencyCode));
                _parent->RewardedAdPaid.Invoke();
                _parent->AdPaid.Invoke(AdMobPaidImpression{_rewardedAdUnitId, "REWARDED", source, value});
            });
        }),
    };
    _retryAttemptRewardedAd = 0;
    _isRewardedAdLoading = false;
    _parent->RewardedAdLoaded.Invoke();
}

// Schedules the next attempt first and then reports FailedToLoad, which reaches somebody only if a
// callback is waiting.
void RewardedAdElement::OnFailedToLoad() {
    _isRewardedAdLoading = false;
    _parent->ScheduleRetry(_retryAttemptRewardedAd, [this] { RequestRewardedAd(); });
    Finish(RewardedAdResult::FailedToLoad);
}

// Takes the callback out of the member before calling it, so one show gives at most one result and
// the callback may itself start another show.
void RewardedAdElement::Finish(RewardedAdResult result) {
    if (auto cb = std::move(_rewardedAdCallback)) {
        _rewardedAdCallback = nullptr;
        cb(result);
    }
}

bool RewardedAdElement::IsRewardedAdReady() const { return _rewardedAd && _rewardedAd->CanShowAd(); }

bool RewardedAdElement::ShowRewardedAd(std::function<void(RewardedAdResult)> callback) {
    // The video on screen keeps its callback and its reward; no new load may replace it.
    if (_isShowing) {
        if (callback) callback(RewardedAdResult::NotLoaded);
        return false;
    }
    // Reset only after the check above, because clearing it for a refused request would make the
    // running video's close look like a cancellation.
    _isRewardedAdRewardEarned = false;
    if (!_rewardedAd) return false;
    if (_rewardedAd->CanShowAd()) {
        _rewardedAdCallback = std::move(callback);
        _isShowing = true;
        auto alive = _parent->aliveFlag();
        // The reward is reported as soon as it is granted, while the video may still be open;
        // `_isShowing` therefore stays true until the close event.
        _rewardedAd->Show([this, alive](const platform::Reward& reward) {
            AdMobManager::Post(alive, [this, reward] {
                Debug::Log(fmt::format("Rewarded ad granted a reward: {0} {1}", reward.Amount, reward.Type));
                _isRewardedAdRewardEarned = true;
                Finish(RewardedAdResult::Rewarded);
            });
        });
        return true;
    }
    // An ad is held but can no longer be shown: replace it, unless a load is already on its way,
    // and answer the caller now.
    if (!_isRewardedAdLoading) RequestRewardedAd();
    if (callback) callback(RewardedAdResult::NotLoaded);
    return false;
}

}  // namespace vimo
