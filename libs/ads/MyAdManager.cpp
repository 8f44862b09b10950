/*
 * Starts the ad facade once consent handling is over and passes the game's static calls on to it.
 * Control runs from Awake, which settles which component survives, through Start, which hands the
 * consent step a callback, to Init, which gathers the settings and hooks and starts the facade.
 * The static methods need no component: they look the facade up on each call and answer for it
 * when there is none. The hooks are static too, so they are shared by the whole process.
 */
#include "libs/ads/MyAdManager.h"

#include <exception>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "libs/storage/Crypto.h"
#include "libs/utilities/StaticReset.h"

namespace vimo {

namespace {
// The facade keeps a pointer to its settings for the rest of the run; they live here.
std::unique_ptr<AdManagerSettings>& StartedSettings() {
    static std::unique_ptr<AdManagerSettings> settings;
    return settings;
}
AdManager* Facade() { return AdManager::InstanceOrNull(); }
}  // namespace

void MyAdManager::Awake() {
    if (_instance && _instance.get() != this) {
        // Start tests this flag, so a duplicate cannot begin the consent flow even if its Start
        // still runs after the Destroy request.
        _duplicate = true;
        runtime().Destroy(this);
        return;
    }
    _instance = this;
    // The static reference is cleared at teardown, so that a component waking in a later runtime
    // finds no earlier instance.
    ResetOnTeardown(s_resetRegistered, [] { _instance.reset(); });
    runtime().DontDestroyOnLoad(node());
}

void MyAdManager::Start() {
    if (_duplicate) return;
    if (!Consent.Init) {
        Debug::LogError("MyAdManager: no consent step installed; ads stay off");
        return;
    }
    // Consent may end long after Start has returned, so the callback holds a Ref and tests it
    // instead of using a bare `this`.
    Ref<MyAdManager> self(this);
    Consent.Init([self] {
        if (self) self->Init();
    });
}

void MyAdManager::Init() {
    Debug::Log("MyAdManager Started...");
    // Settings from the scene win; the assets are read only when there are none. If that read
    // throws, neither the facade nor the hook at the end of Init runs.
    if (!adManagerSettings) {
        try {
            adManagerSettings = AdManagerSettings::Load(storage_settings::AssetsDirectory());
        } catch (const std::exception& e) {
            Debug::LogError(std::string("MyAdManager: no ad settings, ads stay off: ") + e.what());
            return;
        }
    }
    StartedSettings() = std::make_unique<AdManagerSettings>(*adManagerSettings);
    auto yes = [] { return true; };
    // The lambdas look their hooks up at each call, so ShouldShowInterstitial and
    // AudioMuteStateSetter may be set or replaced later. InterstitialShowInterval must be set
    // before this point, since an empty getter is passed otherwise. The do-not-sell choice is read
    // once here, and a missing hook counts as false.
    AdManager::Instance().Init(
        *StartedSettings(), AdManager::BannerPosition::BottomCenter, Color{1, 1, 1, 1}, yes, yes, yes,
        [] { return !ShouldShowInterstitial || ShouldShowInterstitial(); },
        InterstitialShowInterval ? AdManager::IntervalGetter([] { return InterstitialShowInterval(); })
                                 : AdManager::IntervalGetter(),
        [](bool mute) {
            if (AudioMuteStateSetter) AudioMuteStateSetter(mute);
        },
        Consent.IsDoNotSell && Consent.IsDoNotSell());
    if (InitializeFacebookSdk) InitializeFacebookSdk();
}

bool MyAdManager::IsBannerViewVisible() { return Facade() && Facade()->IsBannerViewVisible(); }
bool MyAdManager::ShouldDisplayBannerView() { return Facade() && Facade()->ShouldDisplayBannerView(); }
bool MyAdManager::IsInterstitialAdReady() { return Facade() && Facade()->IsInterstitialAdReady(); }
bool MyAdManager::IsRewardedAdReady() { return Facade() && Facade()->IsRewardedAdReady(); }
bool MyAdManager::IsFullScreenAdShowing() { return Facade() && Facade()->IsFullScreenAdShowing(); }

void MyAdManager::ShowBanner() {
    if (auto* f = Facade()) f->ShowBanner();
}
void MyAdManager::HideBanner() {
    if (auto* f = Facade()) f->HideBanner();
}
void MyAdManager::DestroyBanner() {
    if (auto* f = Facade()) f->DestroyBanner();
}

void MyAdManager::ShowInterstitial(std::function<void(bool)> onComplete) {
    auto* f = Facade();
    if (!f) {
        // Without a facade the callback runs before this method returns.
        if (onComplete) onComplete(false);
        return;
    }
    f->ShowInterstitial([onComplete = std::move(onComplete)](bool shown) {
        if (onComplete) onComplete(shown);
    });
}

AdTask<bool> MyAdManager::ShowInterstitialAsync(std::function<void(bool)> onComplete) {
    AdTask<bool> task;
    // The lambda's copy of the task completes the one returned below. The caller's callback runs
    // first, and without a facade the task is already complete on return.
    ShowInterstitial([task, onComplete = std::move(onComplete)](bool shown) {
        if (onComplete) onComplete(shown);
        task.Complete(shown);
    });
    return task;
}

void MyAdManager::ShowRewardedAd(std::function<void(AdManager::RewardedAdResult)> onComplete) {
    auto* f = Facade();
    if (!f) {
        if (onComplete) onComplete(AdManager::RewardedAdResult::NotInitialized);
        return;
    }
    f->ShowRewardedAd([onComplete = std::move(onComplete)](AdManager::RewardedAdResult result) {
        // The reward is paid before the caller hears of it, so onComplete can already count on it.
        // Other results pay nothing.
        if (result == AdManager::RewardedAdResult::Rewarded && RewardUser) RewardUser();
        if (onComplete) onComplete(result);
    });
}

AdTask<AdManager::RewardedAdResult> MyAdManager::ShowRewardedAdAsync(
    std::function<void(AdManager::RewardedAdResult)> onComplete) {
    AdTask<AdManager::RewardedAdResult> task;
    auto* f = Facade();
    // Both branches below end through this one lambda, so the callback comes before the task's
    // completion with or without a facade.
    auto finish = [task, onComplete = std::move(onComplete)](AdManager::RewardedAdResult result) {
        if (onComplete) onComplete(result);
        task.Complete(result);
    };
    if (!f)
        finish(AdManager::RewardedAdResult::NotInitialized);
    else
        f->ShowRewardedAd(std::move(finish));
    return task;
}

}  // namespace vimo
