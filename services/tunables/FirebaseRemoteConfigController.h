#pragma once
// The game's tunables: balance and pacing numbers with a built-in default that the remote
// configuration may override. Each one is a plain preference (key = its cache's field name, e.g.
// "_shuffleCost") kept in memory after its first read, so the last fetched value survives restarts
// and is used offline. Reading never fails and never touches the network, with or without the
// component in the scene:
//
//     int cost = FirebaseRemoteConfigController::ShuffleCost();
//
// Writing is for the remote fetch only: it sets each tunable by its remote key (which stores it
// when it differs) and raises OnRemoteConfigValuesUpdated afterwards. No range checks: any 32-bit
// value is used as it is.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "libs/utilities/MonoSingleton.h"
#include "platform/remote_config/RemoteConfigPlatform.h"

namespace vimo {

class FirebaseRemoteConfigController : public MonoSingleton<FirebaseRemoteConfigController> {
  public:
    // ---- remote parameter names
    static constexpr const char* IsCrossPromoMainScreenEnabledKey = "show_crosspromo_homepage";
    static constexpr const char* IsCrossPromoEndScreenEnabledKey = "show_crosspromo_levelend";
    static constexpr const char* AndroidRateUsTimeInSecondsKey = "and_show_rate_us_in_seconds";
    static constexpr const char* IosRateUsTimeInSecondsKey = "ios_show_rate_us_in_seconds";
    static constexpr const char* RewardedBoosterClaimCountKey = "rewarded_booster_claim_count";
    static constexpr const char* InitialCoinKey = "initial_coin";
    static constexpr const char* ShuffleCostKey = "shuffle_cost";
    static constexpr const char* SwapCostKey = "swap_cost";
    static constexpr const char* DeleteCostKey = "delete_cost";
    static constexpr const char* MergeCostKey = "merge_cost";
    static constexpr const char* CostOfVideoKey = "cost_of_video";
    static constexpr const char* RateIndexKey = "rate_index";
    static constexpr const char* CoinFrequencyKey = "coin_frequency";
    static constexpr const char* CostOfThemeKey = "cost_of_theme";
    static constexpr const char* BannerAdsDurationInSecondsKey = "bannerads_duration_in_seconds";
    static constexpr const char* InterstitialAdsDurationInSecondsKey = "interstitial_duration_in_seconds";
    static constexpr const char* IsAdMobRewardedFirstKey = "isAdMobRewardedFirst";
    static constexpr const char* MergeButtonUnlockIndexKey = "MergeButtonUnlocklevel";
    static constexpr const char* ShuffleButtonUnlockIndexKey = "ShuffleButtonUnlocklevel";
    static constexpr const char* DeleteButtonUnlockIndexKey = "DeleteButtonUnlocklevel";
    static constexpr const char* SwapButtonUnlockIndexKey = "SwapButtonUnlocklevel";
    static constexpr const char* BoosterDurationToDisappearKey = "ClaimDurationToDisappear";
    static constexpr const char* WatchButtonFirstWaitingTimeKey = "rewardedButtonFirstWaitingTime";
    static constexpr const char* WatchDurationToDisappearKey = "rewardedDurationToDisappear";
    static constexpr const char* ThresholdCreditOfWatchButtonToAppearKey =
        "ThresholdCreditOfWatchButtonToAppear";
    static constexpr const char* WatchButtonWaitingTimeKey = "rewardedButtonWaitingTime";
    static constexpr const char* ContinueButtonAppearTimeKey = "nothanksButtonAppearTime";
    static constexpr const char* LevelUpInterstitalShowIndexKey = "LevelUpInterstitalShowIndex";
    static constexpr const char* ThresholdOfLevelUpKey = "ThresholdOfLevelUp";
    static constexpr const char* AndroidNotchDevicesKey = "AndroidNotchDevices";

    // ---- tunables read by the game
    static bool IsCrossPromoMainScreenEnabled();
    static bool IsCrossPromoEndScreenEnabled();
    // Always the Android value; the iOS one is kept but never used.
    static int32_t RateUsTimeInSeconds();
    static int32_t RewardedBoosterClaimCount();
    static int32_t InitialCoin();
    static int32_t ShuffleCost();
    static int32_t SwapCost();
    static int32_t DeleteCost();
    static int32_t MergeCost();
    static int32_t CostOfVideo();
    static int32_t CoinFrequency();
    static int32_t CostOfTheme();
    static int32_t InterstitialAdsDurationInSeconds();
    static int32_t MergeButtonUnlockIndex();
    static int32_t ShuffleButtonUnlockIndex();
    static int32_t DeleteButtonUnlockIndex();
    static int32_t SwapButtonUnlockIndex();
    // Whole seconds stored as integers, handed out as floats.
    static float BoosterDurationToDisappear();
    static float WatchButtonFirstWaitingTime();
    static float WatchDurationToDisappear();
    static int32_t ThresholdCreditOfWatchButtonToAppear();
    static float WatchButtonWaitingTime();
    static float ContinueButtonAppearTime();
    static float ThresholdOfLevelUp();

    // ---- fetched and stored, consulted by no game flow
    static int32_t IosRateUsTimeInSeconds();
    static int32_t RateIndex();
    static int32_t BannerAdsDurationInSeconds();
    // Whether AdMob is asked for a rewarded video before MAX.
    static bool IsAdMobRewardedFirst();
    static int32_t LevelUpInterstitalShowIndex();
    // Comma-separated phone models with a notched screen.
    static const std::string& AndroidNotchDevices();

    // Raised by the remote fetch after every completed fetch, successful or not.
    static inline Event<> OnRemoteConfigValuesUpdated;

    // ---- for the remote fetch
    enum class TunableType { Bool, Int, Text };
    struct TunableInfo {
        std::string_view property;       // "ShuffleCost"
        std::string_view remoteKey;      // "shuffle_cost"
        std::string_view preferenceKey;  // "_shuffleCost"
        TunableType type;
    };
    // Every tunable, in the order the fetch copies them.
    static std::span<const TunableInfo> Tunables();
    static const TunableInfo* FindTunable(std::string_view remoteKey);

    // Loads one tunable from the preference store into memory (the warm-up); changes no value.
    static void LoadCachedValue(std::string_view remoteKey);

    // Set the tunable of `remoteKey` to an already converted value; it is stored when it differs.
    // An unknown key or a value of the wrong type is logged and changes nothing (returns false).
    static bool SetBool(std::string_view remoteKey, bool value);
    static bool SetInt(std::string_view remoteKey, int32_t value);
    static bool SetText(std::string_view remoteKey, const std::string& value);

    // ---- the fetch, on the remote configuration platform of the runtime
    // One fetch of fresh values (cache expiration zero); FetchComplete runs on the main thread when
    // it ends. Without a platform nothing is fetched and the completion says the fetch failed.
    static void FetchDataAsync();
    static void FetchComplete(platform::FetchTaskStatus status);
    // Copies the active values into the tunables in the fixed order, converting each; the first
    // value that does not convert ends the copy ("EXCEPTION : " and the reason in the log), so the
    // tunables before it keep their new values and the rest their old ones. Returns how many were
    // copied.
    static size_t UpdateRemoteConfigVariables(
        const std::function<std::string(std::string_view)>& activeValue);
};

}  // namespace vimo
