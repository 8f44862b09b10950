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

class PeltaGdprManager;

class MyAdManager : public Component {
  public:
    // Scene data. Without settings, the "ads" section of the assets' settings is read at Init.
    std::optional<AdManagerSettings> adManagerSettings;
    Ref<PeltaGdprManager> gdprManager;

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
    static void ShowBanner();
    static void HideBanner();
    static void DestroyBanner();
    static void ShowInterstitial(std::function<void(bool)> onComplete = {});
    static AdTask<bool> ShowInterstitialAsync(std::function<void(bool)> onComplete = {});
    static void ShowRewardedAd(std::function<void(AdManager::RewardedAdResult)> onComplete = {});
    static AdTask<AdManager::RewardedAdResult> ShowRewardedAdAsync(
        std::function<void(AdManager::RewardedAdResult)> onComplete = {});

    void Awake() override;
    void Start() override;
    // Runs on the main thread once consent handling is over.
    void Init();
};

}  // namespace vimo
