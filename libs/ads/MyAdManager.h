#pragma once
// The game's entry points into advertising. The component waits for privacy consent, then starts
// the ad facade with the game's hooks. Until then every format answers "not ready" and a rewarded
// request ends as NotInitialized.
//
// The game plugs its reactions in through the hooks below (the ad library knows nothing of the
// game): who pays a rewarded video, whether an interstitial may show now, the music around
// full-screen ads and what starts after the ads.
#include <cstdint>
#include <functional>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "libs/ads/AdManager.h"
#include "libs/ads/AdManagerSettings.h"

namespace vimo {

class MyAdManager : public Component {
  public:
    // Scene data. Without settings, the "ads" section of the assets' settings is read at Init.
    std::optional<AdManagerSettings> adManagerSettings;

    // The consent step the ads wait for, installed by whoever builds the scene (the ad library
    // knows no consent manager). `Init` runs the privacy consent flow and calls its argument once
    // consent handling is over, on the main thread; `IsDoNotSell` is the player's stored choice.
    // Without `Init` the ads never start: there is no consent to wait for.
    struct ConsentHooks {
        std::function<void(std::function<void()> initAdManager)> Init;
        std::function<bool()> IsDoNotSell;
    };
    static inline ConsentHooks Consent;

    // ---- hooks the game sets
    // Pays a rewarded video by its recorded reason (the game's AdsController.RewardUser()).
    static inline std::function<void()> RewardUser;
    // Whether a full-screen ad may show now (the pacing timer's FullScreenAdsController flag);
    // absent: always.
    static inline std::function<bool()> ShouldShowInterstitial;
    // Minimum seconds between interstitials; absent (as in this game): no gap.
    static inline std::function<int32_t()> InterstitialShowInterval;
    // Pauses the background music on true, plays it on false.
    static inline std::function<void(bool)> AudioMuteStateSetter;
    // Runs after the facade has started (the social SDK's start).
    static inline std::function<void()> InitializeFacebookSdk;

    static bool IsBannerViewVisible();
    static bool ShouldDisplayBannerView();
    static bool IsInterstitialAdReady();
    static bool IsRewardedAdReady();
    // A full-screen ad is on screen (or on its way there): the game's Back key waits for it.
    static bool IsFullScreenAdShowing();
    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void ShowInterstitial(std::function<void(bool)> onComplete = {});
    static AdTask<bool> ShowInterstitialAsync(std::function<void(bool)> onComplete = {});
    static void ShowRewardedAd(std::function<void(AdManager::RewardedAdResult)> onComplete = {});
    static AdTask<AdManager::RewardedAdResult> ShowRewardedAdAsync(
        std::function<void(AdManager::RewardedAdResult)> onComplete = {});

    // One per process: the first to wake survives scene loads, a later one (the Main scene built
    // again) removes itself before it could start the consent flow a second time.
    static MyAdManager* instance() { return _instance.get(); }

    void Awake() override;
    void Start() override;
    // Runs on the main thread once consent handling is over.
    void Init();

  private:
    static inline Ref<MyAdManager> _instance;
    static inline Runtime* s_resetRegistered = nullptr;
    bool _duplicate = false;
};

}  // namespace vimo
