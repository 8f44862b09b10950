/*
 * Runs one banner, one interstitial and one rewarded unit on the MAX SDK, and translates its
 * events into this adapter's events, result callbacks and audio muting. Init subscribes to the
 * SDK's start event and starts it; OnSdkInitialized then sets up the formats, each by subscribing
 * its listeners and asking for a first load. The handlers work directly inside the SDK's events
 * and share the showing flags, the waiting callbacks and the retry counters with the Show methods.
 * An ad that closes or fails to open leads to the next load at once, while a failed load waits in
 * ScheduleRetry first. Listeners are removed by their position in the handle lists, so the order
 * of subscribing and of removing must match.
 */
#include "libs/ads/MaxAdManager.h"

#include "engine/core/Log.h"
#include "libs/ads/AdLog.h"
#include "libs/ads/AdManagerSettings.h"
#include "libs/utilities/CoroutineManager.h"
#include "libs/utilities/CoroutineManagerExtensions.h"
#include "libs/utilities/TimeHelper.h"

namespace vimo {

namespace {
// The getters return a reference, so the fallback used when there are no settings must outlive the
// call.
const std::string kNoUnit;
}  // namespace

const std::string& MaxAdManager::BannerAdUnitId() const {
    return AdManager::ADManagerSettings ? AdManager::ADManagerSettings->MaxBannerAdUnitId() : kNoUnit;
}
const std::string& MaxAdManager::InterstitialAdUnitId() const {
    return AdManager::ADManagerSettings ? AdManager::ADManagerSettings->MaxInterstitialAdUnitId() : kNoUnit;
}
const std::string& MaxAdManager::RewardedAdUnitId() const {
    return AdManager::ADManagerSettings ? AdManager::ADManagerSettings->MaxRewardedAdUnitId() : kNoUnit;
}

void MaxAdManager::Init(platform::MaxBannerPosition bannerPosition, bool initializeBannerView,
                        bool initializeInterstitialAd, std::optional<Color> bannerBackgroundColor,
                        std::function<void(bool)> audioMuteStateSetter, bool cmpDoNotSell) {
    // Only the first start counts. Without an SDK the state is left at NotInitialized, so Init may
    // be called again later.
    if (_initializationState != InitState::NotInitialized) return;
    _sdk = platform::MaxSdk::Current();
    if (!_sdk) {
        Debug::LogError(adlog::Line("MaxAdManager", "Init", "no MAX SDK in this build"));
        return;
    }
    _bannerPosition = bannerPosition;
    _initializationState = InitState::Initializing;
    _bannerBackgroundColor = bannerBackgroundColor;
    _audioMuteStateSetter = std::move(audioMuteStateSetter);

    // Subscribed before InitializeSdk is called, so the start event cannot be missed even if the
    // SDK raises it during that call. The two choices travel by value because Init may have
    // returned long before the event comes.
    _initListener =
        _sdk->OnSdkInitializedEvent.AddListener([this, initializeBannerView, initializeInterstitialAd] {
            OnSdkInitialized(initializeBannerView, initializeInterstitialAd);
        });
    const std::string key = AdManager::ADManagerSettings ? AdManager::ADManagerSettings->MaxSdkKey() : "";
    // The key and the do-not-sell choice are handed over before InitializeSdk, so the SDK has them
    // when it starts.
    _sdk->SetSdkKey(key);
    _sdk->SetHasUserConsent(true);
    _sdk->SetDoNotSell(cmpDoNotSell);
    _sdk->InitializeSdk();
    _sdk->SetCreativeDebuggerEnabled(false);
}

void MaxAdManager::OnSdkInitialized(bool initializeBannerView, bool initializeInterstitialAd) {
    // A repeated start event must not pass: each setup below would subscribe its listeners a
    // second time and overwrite the handles needed to remove the first set.
    if (_initializationState == InitState::Initialized) return;
    if (initializeBannerView) InitializeBannerAds(_bannerPosition, _bannerBackgroundColor);
    if (initializeInterstitialAd) InitializeInterstitialAds();
    InitializeRewardedAds();
    // Set only after the formats are set up, so a listener of BannerAdInitialized, raised during
    // that setup, still sees Initializing and would get false from TryShowBanner. Code that wants
    // to show ads should wait for Initialized.
    _initializationState = InitState::Initialized;
    Initialized.Invoke();
}

// Ignored until the SDK has started.
void MaxAdManager::ShowMediationDebugger() {
    if (_sdk && _initializationState == InitState::Initialized) _sdk->ShowMediationDebugger();
}

// Raises the counter, then waits for the delay that belongs to the new value and runs `load`:
// attempt 1 after the first failure, attempt 2 after the next. A successful load sets the counter
// back to 0. The coroutine does not keep the reference.
void MaxAdManager::ScheduleRetry(int& retryAttempt, std::function<void()> load) {
    ++retryAttempt;
    const float delay = adlog::RetryDelaySeconds(retryAttempt);
    CoroutineManagerExtensions::StartCoroutine(
        CoroutineManager::RunDelayedCoroutine(delay, std::move(load), {},
                                              TimeHelper::UnscaledDeltaTimeFunc()),
        this);
}

// ---- banner

void MaxAdManager::InitializeBannerAds(platform::MaxBannerPosition bannerPosition,
                                       std::optional<Color> bannerBackgroundColor) {
    if (!_sdk) return;
    const std::string unit = BannerAdUnitId();
    // The handle order is fixed by the removal code in DestroyBanner and OnDestroy: 0 loaded, 1
    // load failed, 2 clicked, 3 revenue paid. Both also expect exactly four handles.
    _bannerListeners = {
        _sdk->OnBannerAdLoadedEvent.AddListener([this](const std::string&, const platform::MaxAdInfo&) {
            _retryAttemptBanner = 0;
            _isBannerAdLoaded = true;
            BannerAdLoaded.Invoke();
        }),
        _sdk->OnBannerAdLoadFailedEvent.AddListener(
            [this](const std::string&, const platform::MaxErrorInfo&) {
                _isBannerAdLoaded = false;
                BannerAdLoadFailed.Invoke();
                ScheduleRetry(_retryAttemptBanner, [this] {
                    // Checked when the wait ends, not when it begins: DestroyBanner or OnDestroy
                    // may have run in between, and the load must not be sent for a banner that is
                    // gone.
                    if (_sdk && _bannerInitializationState == InitState::Initialized)
                        _sdk->LoadBanner(BannerAdUnitId());
                });
            }),
        _sdk->OnBannerAdClickedEvent.AddListener(
            [this](const std::string&, const platform::MaxAdInfo&) { BannerAdClicked.Invoke(); }),
        _sdk->OnBannerAdRevenuePaidEvent.AddListener(
            [this](const std::string& id, const platform::MaxAdInfo& info) {
                AdRevenuePaid.Invoke(id, info);
            }),
    };
    // The banner is created before it is coloured and loaded, and the listeners are already
    // attached, so the result of this first load is not missed.
    _sdk->CreateBanner(unit, bannerPosition);
    // Without a colour from the caller all four components are 1, which is opaque white.
    _sdk->SetBannerBackgroundColor(unit, bannerBackgroundColor.value_or(Color{1, 1, 1, 1}));
    _sdk->LoadBanner(unit);
    // Says that the banner was created, not that it has an ad; TryShowBanner checks
    // `_isBannerAdLoaded` for that.
    _bannerInitializationState = InitState::Initialized;
    BannerAdInitialized.Invoke();
}

// Returns true only when a loaded banner was told to show. A false result leaves nothing pending:
// the banner does not show by itself later, so the caller has to ask again.
bool MaxAdManager::TryShowBanner() {
    if (_initializationState != InitState::Initialized) {
        Debug::Log(adlog::Line("MaxAdManager", "TryShowBanner", AdManager::ToString(_initializationState)) +
                   "!");
        return false;
    }
    // Reached when Init was told to leave the banner out or after DestroyBanner. This call only
    // creates the banner and starts its load, so the earliest success is a later call.
    if (_bannerInitializationState == InitState::NotInitialized) {
        InitializeBannerAds(_bannerPosition, _bannerBackgroundColor);
        return false;
    }
    if (!_isBannerAdLoaded) {
        Debug::Log("MaxAdManager --> TryShowBanner() --> Not loaded!");
        return false;
    }
    _isBannerAdVisible = true;
    _sdk->ShowBanner(BannerAdUnitId());
    BannerAdShown.Invoke();
    return true;
}

// The loaded flag is kept, so TryShowBanner can show the same banner again without a new load.
void MaxAdManager::HideBanner() {
    if (_sdk) _sdk->HideBanner(BannerAdUnitId());
    _isBannerAdVisible = false;
}

// Brings the banner back to the state before its setup, so that the next TryShowBanner builds a
// new one.
void MaxAdManager::DestroyBanner() {
    _retryAttemptBanner = 0;
    _isBannerAdLoaded = false;
    _isBannerAdVisible = false;
    if (!_sdk) return;
    // The size check protects the fixed indexes: before the setup, or after an earlier call of
    // this method, the list is empty and there is nothing to remove.
    if (_bannerListeners.size() == 4) {
        _sdk->OnBannerAdLoadedEvent.RemoveListener(_bannerListeners[0]);
        _sdk->OnBannerAdLoadFailedEvent.RemoveListener(_bannerListeners[1]);
        _sdk->OnBannerAdClickedEvent.RemoveListener(_bannerListeners[2]);
        _sdk->OnBannerAdRevenuePaidEvent.RemoveListener(_bannerListeners[3]);
    }
    _bannerListeners.clear();
    _sdk->DestroyBanner(BannerAdUnitId());
    // This also stops a retry that is still waiting, because its load runs only while this state
    // is Initialized.
    _bannerInitializationState = InitState::NotInitialized;
    BannerAdDestroyed.Invoke();
}

// ---- interstitial

void MaxAdManager::InitializeInterstitialAds() {
    if (!_sdk) return;
    // OnDestroy removes these by index: 0 loaded, 1 load failed, 2 failed to display, 3 hidden, 4
    // revenue paid.
    _interstitialListeners = {
        _sdk->OnInterstitialLoadedEvent.AddListener(
            [this](const std::string&, const platform::MaxAdInfo&) { _retryAttemptInterstitial = 0; }),
        _sdk->OnInterstitialLoadFailedEvent.AddListener(
            [this](const std::string&, const platform::MaxErrorInfo&) {
                ScheduleRetry(_retryAttemptInterstitial, [this] { LoadInterstitial(); });
            }),
        _sdk->OnInterstitialAdFailedToDisplayEvent.AddListener(
            [this](const std::string&, const platform::MaxErrorInfo&, const platform::MaxAdInfo&) {
                // The caller is told last. Its callback may ask for another interstitial, which
                // would be refused while this flag is set. If that one opens it mutes the audio
                // again, and an unmute placed after the callback would undo that.
                _isInterstitialShowing = false;
                LoadInterstitial();
                if (_audioMuteStateSetter) _audioMuteStateSetter(false);
                if (auto cb = std::move(_interstitialShown)) {
                    // Emptied explicitly, since a moved-from std::function has an unspecified
                    // state, and before the call, so a new show started by the callback can store
                    // its own.
                    _interstitialShown = nullptr;
                    cb(false);
                }
            }),
        _sdk->OnInterstitialHiddenEvent.AddListener([this](const std::string&, const platform::MaxAdInfo&) {
            // Same order as after a failed display, for the same reasons, but the result is true:
            // the ad was on screen and has been closed.
            _isInterstitialShowing = false;
            LoadInterstitial();
            if (_audioMuteStateSetter) _audioMuteStateSetter(false);
            if (auto cb = std::move(_interstitialShown)) {
                _interstitialShown = nullptr;
                cb(true);
            }
        }),
        _sdk->OnInterstitialAdRevenuePaidEvent.AddListener(
            [this](const std::string& id, const platform::MaxAdInfo& info) {
                AdRevenuePaid.Invoke(id, info);
            }),
    };
    // Asked for only after the listeners are in place, so the answer to the first load is handled
    // whenever it comes.
    LoadInterstitial();
    _interstitialInitializationState = InitState::Initialized;
}

// The null check matters for retries: OnDestroy clears `_sdk`, and a wait that ends after that
// turns into a no-op here.
void MaxAdManager::LoadInterstitial() {
    if (_sdk) _sdk->LoadInterstitial(InterstitialAdUnitId());
}

bool MaxAdManager::IsInterstitialReady() { return _sdk && _sdk->IsInterstitialReady(InterstitialAdUnitId()); }

// A given `onComplete` gets one answer from each path: false at once when no ad can be opened,
// otherwise the outcome when the ad is hidden (true) or fails to display (false).
void MaxAdManager::ShowInterstitial(std::function<void(bool)> onComplete) {
    if (_initializationState != InitState::Initialized) {
        Debug::Log("ShowInterstitial() --> Not initialized!");
        if (onComplete) onComplete(false);
        return;
    }
    // Init can leave interstitials out. The first request then sets them up and starts the load,
    // but is itself answered with false.
    if (_interstitialInitializationState == InitState::NotInitialized) {
        InitializeInterstitialAds();
        if (onComplete) onComplete(false);
        return;
    }
    // The ad on screen keeps its own result: a second request neither takes its callback nor
    // starts a load that would replace it.
    if (IsFullScreenAdShowing()) {
        Debug::Log("ShowInterstitial() --> Already showing!");
        if (onComplete) onComplete(false);
        return;
    }
    if (!IsInterstitialReady()) {
        // The load serves a later request; this one is not kept waiting for it.
        LoadInterstitial();
        if (onComplete) onComplete(false);
        return;
    }
    // The callback, the flag and the mute are set before the SDK is asked to show, so an event
    // raised during that call already finds them and the unmute cannot come before the mute.
    _interstitialShown = std::move(onComplete);
    _isInterstitialShowing = true;
    if (_audioMuteStateSetter) _audioMuteStateSetter(true);
    _sdk->ShowInterstitial(InterstitialAdUnitId());
}

// ---- rewarded

void MaxAdManager::InitializeRewardedAds() {
    if (!_sdk) return;
    // Delivers a result at most once per show and does nothing when no caller is waiting. The
    // listeners take copies of this lambda, which holds only `this`, so they all work on the same
    // stored callback.
    auto finish = [this](RewardedAdResult result) {
        if (auto cb = std::move(_rewardedAdCallback)) {
            _rewardedAdCallback = nullptr;
            cb(result);
        }
    };
    // OnDestroy removes these by index: 0 loaded, 1 load failed, 2 failed to display, 3 displayed,
    // 4 reward received, 5 hidden, 6 revenue paid.
    _rewardedListeners = {
        _sdk->OnRewardedAdLoadedEvent.AddListener([this](const std::string&, const platform::MaxAdInfo&) {
            _retryAttemptRewarded = 0;
            RewardedAdLoaded.Invoke();
        }),
        _sdk->OnRewardedAdLoadFailedEvent.AddListener(
            [this, finish](const std::string&, const platform::MaxErrorInfo&) {
                ScheduleRetry(_retryAttemptRewarded, [this] { LoadRewardedAd(); });
                finish(RewardedAdResult::FailedToLoad);
            }),
        _sdk->OnRewardedAdFailedToDisplayEvent.AddListener(
            [this, finish](const std::string&, const platform::MaxErrorInfo&, const platform::MaxAdInfo&) {
                // Cleared before the caller is told, so that its callback may request another ad.
                // The audio is left alone, because for rewarded ads the mute comes with the
                // displayed event and not with the show request.
                _isRewardedShowing = false;
                LoadRewardedAd();
                finish(RewardedAdResult::FailedToDisplay);
            }),
        _sdk->OnRewardedAdDisplayedEvent.AddListener([this](const std::string&, const platform::MaxAdInfo&) {
            if (_audioMuteStateSetter) _audioMuteStateSetter(true);
        }),
        _sdk->OnRewardedAdReceivedRewardEvent.AddListener(
            [this, finish](const std::string&, const platform::MaxReward&, const platform::MaxAdInfo&) {
                // The reward normally comes before the video is hidden. The caller gets Rewarded
                // right here, and the flag tells the hidden handler not to report Cancelled on top
                // of it.
                _isRewarded = true;
                finish(RewardedAdResult::Rewarded);
            }),
        _sdk->OnRewardedAdHiddenEvent.AddListener(
            [this, finish](const std::string&, const platform::MaxAdInfo&) {
                _isRewardedShowing = false;
                LoadRewardedAd();
                if (_audioMuteStateSetter) _audioMuteStateSetter(false);
                // Unmuting comes before this, so a callback that opens another ad does not have
                // its mute undone. A video hidden with no reward recorded ends as Cancelled.
                if (!_isRewarded) finish(RewardedAdResult::Cancelled);
            }),
        _sdk->OnRewardedAdRevenuePaidEvent.AddListener(
            [this](const std::string& id, const platform::MaxAdInfo& info) {
                AdRevenuePaid.Invoke(id, info);
            }),
    };
    LoadRewardedAd();
    _rewardedInitializationState = InitState::Initialized;
}

void MaxAdManager::LoadRewardedAd() {
    if (_sdk) _sdk->LoadRewardedAd(RewardedAdUnitId());
}

bool MaxAdManager::IsRewardedReady() { return _sdk && _sdk->IsRewardedAdReady(RewardedAdUnitId()); }

// Each refusal below answers the given callback before returning: NotLoaded when an ad is on
// screen or none is ready, NotInitialized when the setup is not done. After a successful start the
// result comes through the SDK's events.
void MaxAdManager::ShowRewardedAd(std::function<void(RewardedAdResult)> rewardedAdCallback) {
    // The video on screen keeps its callback and its reward: this request ends at once.
    if (IsFullScreenAdShowing()) {
        Debug::Log("ShowRewardedAd() --> Already showing!");
        if (rewardedAdCallback) rewardedAdCallback(RewardedAdResult::NotLoaded);
        return;
    }
    // Must stay below the check for an ad on screen: clearing it for a refused request would lose
    // the reward of the running video and report Cancelled when it is hidden.
    _isRewarded = false;
    if (_initializationState != InitState::Initialized) {
        Debug::Log(
            fmt::format("{0}() --> {1}!", "ShowRewardedAd", AdManager::ToString(_initializationState)));
        if (rewardedAdCallback) rewardedAdCallback(RewardedAdResult::NotInitialized);
        return;
    }
    if (_rewardedInitializationState == InitState::NotInitialized) {
        InitializeRewardedAds();
        if (rewardedAdCallback) rewardedAdCallback(RewardedAdResult::NotInitialized);
        return;
    }
    if (!IsRewardedReady()) {
        if (rewardedAdCallback) rewardedAdCallback(RewardedAdResult::NotLoaded);
        LoadRewardedAd();
        return;
    }
    // The callback and the flag are stored before the show, so an event raised during the call,
    // such as a failed display, reaches the right caller.
    _rewardedAdCallback = std::move(rewardedAdCallback);
    _isRewardedShowing = true;
    _sdk->ShowRewardedAd(RewardedAdUnitId());
}

void MaxAdManager::OnDestroy() {
    // The SDK may outlive the adapter: nothing of ours may be called after this. When the SDK
    // has gone first (a test's fake), there is nothing left to unsubscribe from.
    if (!_sdk || platform::MaxSdk::Current() != _sdk) {
        // With the pointer cleared, a retry that is still waiting finds no SDK and does nothing.
        _sdk = nullptr;
        return;
    }
    _sdk->OnSdkInitializedEvent.RemoveListener(_initListener);
    // Skipped when DestroyBanner has already removed these and emptied the list, or when no banner
    // was set up.
    if (_bannerListeners.size() == 4) {
        _sdk->OnBannerAdLoadedEvent.RemoveListener(_bannerListeners[0]);
        _sdk->OnBannerAdLoadFailedEvent.RemoveListener(_bannerListeners[1]);
        _sdk->OnBannerAdClickedEvent.RemoveListener(_bannerListeners[2]);
        _sdk->OnBannerAdRevenuePaidEvent.RemoveListener(_bannerListeners[3]);
    }
    if (_interstitialListeners.size() == 5) {
        _sdk->OnInterstitialLoadedEvent.RemoveListener(_interstitialListeners[0]);
        _sdk->OnInterstitialLoadFailedEvent.RemoveListener(_interstitialListeners[1]);
        _sdk->OnInterstitialAdFailedToDisplayEvent.RemoveListener(_interstitialListeners[2]);
        _sdk->OnInterstitialHiddenEvent.RemoveListener(_interstitialListeners[3]);
        _sdk->OnInterstitialAdRevenuePaidEvent.RemoveListener(_interstitialListeners[4]);
    }
    // The rewarded set has seven handles, in the order in which InitializeRewardedAds subscribed
    // them; a new listener needs its own line here and a higher count.
    if (_rewardedListeners.size() == 7) {
        _sdk->OnRewardedAdLoadedEvent.RemoveListener(_rewardedListeners[0]);
        _sdk->OnRewardedAdLoadFailedEvent.RemoveListener(_rewardedListeners[1]);
        _sdk->OnRewardedAdFailedToDisplayEvent.RemoveListener(_rewardedListeners[2]);
        _sdk->OnRewardedAdDisplayedEvent.RemoveListener(_rewardedListeners[3]);
        _sdk->OnRewardedAdReceivedRewardEvent.RemoveListener(_rewardedListeners[4]);
        _sdk->OnRewardedAdHiddenEvent.RemoveListener(_rewardedListeners[5]);
        _sdk->OnRewardedAdRevenuePaidEvent.RemoveListener(_rewardedListeners[6]);
    }
    _sdk = nullptr;
}

}  // namespace vimo
