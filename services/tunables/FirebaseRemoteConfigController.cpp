/*
 * Serves the game's tunable values from cached preferences and refreshes them from the remote
 * config service. One table ties each remote key to its stored key, value type and cache, and the
 * lookups, typed setters, reset and remote copy all work from it. FetchDataAsync() leads to
 * FetchComplete(), which on success activates the fetched values, copies them into the caches and
 * then announces the update; the other outcomes announce without copying. Getters read the caches
 * directly, so they can be called before a fetch has finished. Access goes through Caches(), which
 * also arranges the reset between runtimes.
 */
#include "services/tunables/FirebaseRemoteConfigController.h"

#include <array>
#include <string>
#include <variant>

#include "engine/core/Log.h"
#include "libs/storage/CachedPlayerPrefs.h"
#include "libs/utilities/StaticReset.h"
#include "services/tunables/NotchDevices.h"
#include "services/tunables/RemoteValueConversion.h"

namespace vimo {

using FRCC = FirebaseRemoteConfigController;

// Joins the built-in models with commas, so A, B and C become "A,B,C". The empty check keeps a
// comma from leading the list, and an empty table gives an empty string.
std::string DefaultAndroidNotchDevices() {
    std::string joined;
    for (std::string_view model : kAndroidNotchDevices) {
        if (!joined.empty()) joined += ',';
        joined += model;
    }
    return joined;
}

namespace {

// The class-wide caches, one per tunable, named like the stored key (the notch list excepted).
// Change notification is off for all of them.
struct TunableCaches {
    // A new tunable needs a field here, a row in kEntries and a getter. Without the row, neither
    // the remote copy nor the teardown reset would reach its cache.
    CachedPlayerPrefs<bool> _isCrossPromoMainScreenEnabled{"_isCrossPromoMainScreenEnabled", false, false};
    CachedPlayerPrefs<bool> _isCrossPromoEndScreenEnabled{"_isCrossPromoEndScreenEnabled", true, false};
    // This is the value behind the plain "RateUsTimeInSeconds" tunable; the iOS one has its own
    // field, row and getter.
    CachedPlayerPrefs<int32_t> _androidRateUsTimeInSeconds{"_androidRateUsTimeInSeconds", 120, false};
    CachedPlayerPrefs<int32_t> _iosRateUsTimeInSeconds{"_iosRateUsTimeInSeconds", 120, false};
    CachedPlayerPrefs<int32_t> _rewardedBoosterClaimCount{"_rewardedBoosterClaimCount", 3, false};
    CachedPlayerPrefs<int32_t> _initialCoin{"_initialCoin", 200, false};
    CachedPlayerPrefs<int32_t> _shuffleCost{"_shuffleCost", 100, false};
    CachedPlayerPrefs<int32_t> _swapCost{"_swapCost", 75, false};
    CachedPlayerPrefs<int32_t> _deleteCost{"_deleteCost", 50, false};
    CachedPlayerPrefs<int32_t> _mergeCost{"_mergeCost", 200, false};
    CachedPlayerPrefs<int32_t> _costOfVideo{"_costOfVideo", 50, false};
    CachedPlayerPrefs<int32_t> _rateIndex{"_rateIndex", 25, false};
    CachedPlayerPrefs<int32_t> _coinFrequency{"_coinFrequency", 10, false};
    CachedPlayerPrefs<int32_t> _costOfTheme{"_costOfTheme", 250, false};
    CachedPlayerPrefs<int32_t> _bannerAdsDurationInSeconds{"_bannerAdsDurationInSeconds", 0, false};
    CachedPlayerPrefs<int32_t> _interstitialAdsDurationInSeconds{"_interstitialAdsDurationInSeconds", 200,
                                                                 false};
    CachedPlayerPrefs<bool> _isAdMobRewardedFirst{"_isAdMobRewardedFirst", false, false};
    CachedPlayerPrefs<int32_t> _mergeButtonUnlockIndex{"_mergeButtonUnlockIndex", 50, false};
    CachedPlayerPrefs<int32_t> _shuffleButtonUnlockIndex{"_shuffleButtonUnlockIndex", 20, false};
    CachedPlayerPrefs<int32_t> _deleteButtonUnlockIndex{"_deleteButtonUnlockIndex", 2, false};
    CachedPlayerPrefs<int32_t> _swapButtonUnlockIndex{"_swapButtonUnlockIndex", 6, false};
    // Some durations, like this one, are stored as whole numbers although their getters return
    // float.
    CachedPlayerPrefs<int32_t> _boosterDurationToDisappear{"_boosterDurationToDisappear", 20, false};
    CachedPlayerPrefs<int32_t> _watchButtonFirstWaitingTime{"_watchButtonFirstWaitingTime", 30, false};
    CachedPlayerPrefs<int32_t> _watchDurationToDisappear{"_watchDurationToDisappear", 45, false};
    CachedPlayerPrefs<int32_t> _thresholdCreditOfWatchButtonToAppear{"_thresholdCreditOfWatchButtonToAppear",
                                                                     100000, false};
    CachedPlayerPrefs<int32_t> _watchButtonWaitingTime{"_watchButtonWaitingTime", 120, false};
    CachedPlayerPrefs<int32_t> _continueButtonAppearTime{"_continueButtonAppearTime", 6, false};
    CachedPlayerPrefs<int32_t> _levelUpInterstitalShowIndex{"_levelUpInterstitalShowIndex", 5, false};
    CachedPlayerPrefs<int32_t> _thresholdOfLevelUp{"_thresholdOfLevelUp", 60, false};
    // The default is built when the caches are first constructed. The stored key has no leading
    // underscore, unlike the field name, and the row in kEntries must spell it the same way.
    CachedPlayerPrefs<std::string> _androidNotchDevices{"androidNotchDevices", DefaultAndroidNotchDevices(),
                                                        false};
};

using Type = FRCC::TunableType;
using Field =
    std::variant<CachedPlayerPrefs<bool> TunableCaches::*, CachedPlayerPrefs<int32_t> TunableCaches::*,
                 CachedPlayerPrefs<std::string> TunableCaches::*>;
// Pairs the public description of a tunable with a pointer to its cache member. The variant
// alternative fixes the C++ type of the value, so it has to agree with the type given in info;
// Set() refuses a write when the two differ from what the caller asked for.
struct Entry {
    FRCC::TunableInfo info;
    Field field;
};

// The order in which the remote fetch copies the values.
const std::array<Entry, 30> kEntries = {{
    {{"IsCrossPromoMainScreenEnabled", FRCC::IsCrossPromoMainScreenEnabledKey,
      "_isCrossPromoMainScreenEnabled", Type::Bool},
     &TunableCaches::_isCrossPromoMainScreenEnabled},
    {{"IsCrossPromoEndScreenEnabled", FRCC::IsCrossPromoEndScreenEnabledKey, "_isCrossPromoEndScreenEnabled",
      Type::Bool},
     &TunableCaches::_isCrossPromoEndScreenEnabled},
    {{"RateUsTimeInSeconds", FRCC::AndroidRateUsTimeInSecondsKey, "_androidRateUsTimeInSeconds", Type::Int},
     &TunableCaches::_androidRateUsTimeInSeconds},
    {{"IosRateUsTimeInSeconds", FRCC::IosRateUsTimeInSecondsKey, "_iosRateUsTimeInSeconds", Type::Int},
     &TunableCaches::_iosRateUsTimeInSeconds},
    {{"RewardedBoosterClaimCount", FRCC::RewardedBoosterClaimCountKey, "_rewardedBoosterClaimCount",
      Type::Int},
     &TunableCaches::_rewardedBoosterClaimCount},
    {{"InitialCoin", FRCC::InitialCoinKey, "_initialCoin", Type::Int}, &TunableCaches::_initialCoin},
    {{"ShuffleCost", FRCC::ShuffleCostKey, "_shuffleCost", Type::Int}, &TunableCaches::_shuffleCost},
    {{"SwapCost", FRCC::SwapCostKey, "_swapCost", Type::Int}, &TunableCaches::_swapCost},
    {{"DeleteCost", FRCC::DeleteCostKey, "_deleteCost", Type::Int}, &TunableCaches::_deleteCost},
    {{"MergeCost", FRCC::MergeCostKey, "_mergeCost", Type::Int}, &TunableCaches::_mergeCost},
    {{"CostOfVideo", FRCC::CostOfVideoKey, "_costOfVideo", Type::Int}, &TunableCaches::_costOfVideo},
    {{"RateIndex", FRCC::RateIndexKey, "_rateIndex", Type::Int}, &TunableCaches::_rateIndex},
    {{"CoinFrequency", FRCC::CoinFrequencyKey, "_coinFrequency", Type::Int}, &TunableCaches::_coinFrequency},
    {{"CostOfTheme", FRCC::CostOfThemeKey, "_costOfTheme", Type::Int}, &TunableCaches::_costOfTheme},
    {{"BannerAdsDurationInSeconds", FRCC::BannerAdsDurationInSecondsKey, "_bannerAdsDurationInSeconds",
      Type::Int},
     &TunableCaches::_bannerAdsDurationInSeconds},
    {{"InterstitialAdsDurationInSeconds", FRCC::InterstitialAdsDurationInSecondsKey,
      "_interstitialAdsDurationInSeconds", Type::Int},
     &TunableCaches::_interstitialAdsDurationInSeconds},
    {{"IsAdMobRewardedFirst", FRCC::IsAdMobRewardedFirstKey, "_isAdMobRewardedFirst", Type::Bool},
     &TunableCaches::_isAdMobRewardedFirst},
    {{"MergeButtonUnlockIndex", FRCC::MergeButtonUnlockIndexKey, "_mergeButtonUnlockIndex", Type::Int},
     &TunableCaches::_mergeButtonUnlockIndex},
    {{"ShuffleButtonUnlockIndex", FRCC::ShuffleButtonUnlockIndexKey, "_shuffleButtonUnlockIndex", Type::Int},
     &TunableCaches::_shuffleButtonUnlockIndex},
    {{"DeleteButtonUnlockIndex", FRCC::DeleteButtonUnlockIndexKey, "_deleteButtonUnlockIndex", Type::Int},
     &TunableCaches::_deleteButtonUnlockIndex},
    {{"SwapButtonUnlockIndex", FRCC::SwapButtonUnlockIndexKey, "_swapButtonUnlockIndex", Type::Int},
     &TunableCaches::_swapButtonUnlockIndex},
    {{"BoosterDurationToDisappear", FRCC::BoosterDurationToDisappearKey, "_boosterDurationToDisappear",
      Type::Int},
     &TunableCaches::_boosterDurationToDisappear},
    {{"WatchButtonFirstWaitingTime", FRCC::WatchButtonFirstWaitingTimeKey, "_watchButtonFirstWaitingTime",
      Type::Int},
     &TunableCaches::_watchButtonFirstWaitingTime},
    {{"WatchDurationToDisappear", FRCC::WatchDurationToDisappearKey, "_watchDurationToDisappear", Type::Int},
     &TunableCaches::_watchDurationToDisappear},
    {{"ThresholdCreditOfWatchButtonToAppear", FRCC::ThresholdCreditOfWatchButtonToAppearKey,
      "_thresholdCreditOfWatchButtonToAppear", Type::Int},
     &TunableCaches::_thresholdCreditOfWatchButtonToAppear},
    {{"WatchButtonWaitingTime", FRCC::WatchButtonWaitingTimeKey, "_watchButtonWaitingTime", Type::Int},
     &TunableCaches::_watchButtonWaitingTime},
    {{"ContinueButtonAppearTime", FRCC::ContinueButtonAppearTimeKey, "_continueButtonAppearTime", Type::Int},
     &TunableCaches::_continueButtonAppearTime},
    {{"LevelUpInterstitalShowIndex", FRCC::LevelUpInterstitalShowIndexKey, "_levelUpInterstitalShowIndex",
      Type::Int},
     &TunableCaches::_levelUpInterstitalShowIndex},
    {{"ThresholdOfLevelUp", FRCC::ThresholdOfLevelUpKey, "_thresholdOfLevelUp", Type::Int},
     &TunableCaches::_thresholdOfLevelUp},
    {{"AndroidNotchDevices", FRCC::AndroidNotchDevicesKey, "androidNotchDevices", Type::Text},
     &TunableCaches::_androidNotchDevices},
}};

// Handed to ResetOnTeardown() by Caches(), and not used elsewhere here.
Runtime* s_resetRegistered = nullptr;

// A function-local static, so the caches are built on first use and not during program start. It
// gives plain access without arranging a reset; ordinary callers go through Caches() instead.
TunableCaches& Storage() {
    static TunableCaches caches;
    return caches;
}

// Invalidates each cache listed in kEntries. It uses Storage() because it runs from the teardown
// callback, where Caches() would try to register that same callback again. The visitor is generic
// since the members have three different types.
void ForgetAll() {
    TunableCaches& caches = Storage();
    for (const Entry& e : kEntries)
        std::visit([&caches](auto member) { (caches.*member).Invalidate(); }, e.field);
}

TunableCaches& Caches() {
    // A value read in one runtime must not answer for the store of the next one (tests build many),
    // and listeners of a finished runtime must not be called by the next.
    ResetOnTeardown(s_resetRegistered, [] {
        // The caches object itself lives until the program ends, so teardown only invalidates its
        // contents.
        ForgetAll();
        FRCC::OnRemoteConfigValuesUpdated.RemoveAllListeners();
    });
    return Storage();
}

// A linear search with an exact, case-sensitive match, which is enough for thirty rows. The result
// is null for an unknown key; otherwise it points into the constant table and stays valid for the
// whole run.
const Entry* FindEntry(std::string_view remoteKey) {
    for (const Entry& e : kEntries)
        if (e.info.remoteKey == remoteKey) return &e;
    return nullptr;
}

// Used for the wording of type-mismatch errors. The switch has no default, so a compiler that
// checks enum switches can warn when a new type lacks a case.
const char* TypeName(Type t) {
    switch (t) {
        case Type::Bool:
            return "bool";
        case Type::Int:
            return "int";
        case Type::Text:
            return "text";
    }
    return "?";
}

// Common body of the three typed setters. It finds the row, checks the type and writes through the
// cache, returning true only when the value was handed over. An unknown key or a wrong type logs
// an error naming the calling operation and changes nothing: SetInt on the remote key of
// IsAdMobRewardedFirst, a bool, returns false.
template <class T>
bool Set(const char* operation, Type type, std::string_view remoteKey, const T& value) {
    const Entry* e = FindEntry(remoteKey);
    if (!e) {
        Debug::LogError(std::string("FirebaseRemoteConfigController --> ") + operation +
                        "() --> unknown remote key '" + std::string(remoteKey) + "'");
        return false;
    }
    // get_if gives null when the row holds a member of another type. Otherwise it gives a pointer
    // to the member pointer, which is why the write below needs one more dereference.
    auto* member = std::get_if<CachedPlayerPrefs<T> TunableCaches::*>(&e->field);
    if (!member || e->info.type != type) {
        Debug::LogError(std::string("FirebaseRemoteConfigController --> ") + operation + "() --> '" +
                        std::string(remoteKey) + "' is a " + TypeName(e->info.type) + " tunable");
        return false;
    }
    (Caches().**member).SetValue(value);
    return true;
}

}  // namespace

// The getters call Caches() each time instead of keeping a reference, so the teardown reset is
// arranged whichever tunable is read first.
bool FRCC::IsCrossPromoMainScreenEnabled() { return Caches()._isCrossPromoMainScreenEnabled.Value(); }
bool FRCC::IsCrossPromoEndScreenEnabled() { return Caches()._isCrossPromoEndScreenEnabled.Value(); }
// Reads the Android value on every platform; the caller chooses between this and
// IosRateUsTimeInSeconds().
int32_t FRCC::RateUsTimeInSeconds() { return Caches()._androidRateUsTimeInSeconds.Value(); }
int32_t FRCC::IosRateUsTimeInSeconds() { return Caches()._iosRateUsTimeInSeconds.Value(); }
int32_t FRCC::RewardedBoosterClaimCount() { return Caches()._rewardedBoosterClaimCount.Value(); }
int32_t FRCC::InitialCoin() { return Caches()._initialCoin.Value(); }
int32_t FRCC::ShuffleCost() { return Caches()._shuffleCost.Value(); }
int32_t FRCC::SwapCost() { return Caches()._swapCost.Value(); }
int32_t FRCC::DeleteCost() { return Caches()._deleteCost.Value(); }
int32_t FRCC::MergeCost() { return Caches()._mergeCost.Value(); }
int32_t FRCC::CostOfVideo() { return Caches()._costOfVideo.Value(); }
int32_t FRCC::RateIndex() { return Caches()._rateIndex.Value(); }
int32_t FRCC::CoinFrequency() { return Caches()._coinFrequency.Value(); }
int32_t FRCC::CostOfTheme() { return Caches()._costOfTheme.Value(); }
int32_t FRCC::BannerAdsDurationInSeconds() { return Caches()._bannerAdsDurationInSeconds.Value(); }
int32_t FRCC::InterstitialAdsDurationInSeconds() {
    return Caches()._interstitialAdsDurationInSeconds.Value();
}
bool FRCC::IsAdMobRewardedFirst() { return Caches()._isAdMobRewardedFirst.Value(); }
int32_t FRCC::MergeButtonUnlockIndex() { return Caches()._mergeButtonUnlockIndex.Value(); }
int32_t FRCC::ShuffleButtonUnlockIndex() { return Caches()._shuffleButtonUnlockIndex.Value(); }
int32_t FRCC::DeleteButtonUnlockIndex() { return Caches()._deleteButtonUnlockIndex.Value(); }
int32_t FRCC::SwapButtonUnlockIndex() { return Caches()._swapButtonUnlockIndex.Value(); }
// The cache holds an int32_t, so a remote value has to be a whole number; the cast only suits
// callers that work in float, turning the default 20 into 20.0f.
float FRCC::BoosterDurationToDisappear() {
    return static_cast<float>(Caches()._boosterDurationToDisappear.Value());
}
float FRCC::WatchButtonFirstWaitingTime() {
    return static_cast<float>(Caches()._watchButtonFirstWaitingTime.Value());
}
float FRCC::WatchDurationToDisappear() {
    return static_cast<float>(Caches()._watchDurationToDisappear.Value());
}
int32_t FRCC::ThresholdCreditOfWatchButtonToAppear() {
    return Caches()._thresholdCreditOfWatchButtonToAppear.Value();
}
float FRCC::WatchButtonWaitingTime() { return static_cast<float>(Caches()._watchButtonWaitingTime.Value()); }
float FRCC::ContinueButtonAppearTime() {
    return static_cast<float>(Caches()._continueButtonAppearTime.Value());
}
int32_t FRCC::LevelUpInterstitalShowIndex() { return Caches()._levelUpInterstitalShowIndex.Value(); }
float FRCC::ThresholdOfLevelUp() { return static_cast<float>(Caches()._thresholdOfLevelUp.Value()); }
// Returns a reference to the cached text, not a copy, so a caller that needs the list unchanged
// across a config update should copy it.
const std::string& FRCC::AndroidNotchDevices() { return Caches()._androidNotchDevices.Value(); }

// The descriptions are copied out of kEntries once, on the first call, and kept in a static array.
// The returned span therefore stays valid, and its order is the order of the remote copy.
std::span<const FRCC::TunableInfo> FRCC::Tunables() {
    static const auto infos = [] {
        std::array<TunableInfo, kEntries.size()> out{};
        for (size_t i = 0; i < kEntries.size(); ++i) out[i] = kEntries[i].info;
        return out;
    }();
    return infos;
}

// Hides the cache member and exposes only the description; an unknown key gives null.
const FRCC::TunableInfo* FRCC::FindTunable(std::string_view remoteKey) {
    const Entry* e = FindEntry(remoteKey);
    return e ? &e->info : nullptr;
}

// Refreshes a single tunable from its stored value without contacting the remote service. An
// unknown key is logged and otherwise ignored.
void FRCC::LoadCachedValue(std::string_view remoteKey) {
    const Entry* e = FindEntry(remoteKey);
    if (!e) {
        Debug::LogError("FirebaseRemoteConfigController --> LoadCachedValue() --> unknown remote key '" +
                        std::string(remoteKey) + "'");
        return;
    }
    TunableCaches& caches = Caches();
    std::visit([&caches](auto member) { (caches.*member).UpdateValueFromCache(); }, e->field);
}

// The operation name is passed along only for the error text, while the value's C++ type selects
// which member type Set() will accept.
bool FRCC::SetBool(std::string_view remoteKey, bool value) {
    return Set("SetBool", Type::Bool, remoteKey, value);
}
bool FRCC::SetInt(std::string_view remoteKey, int32_t value) {
    return Set("SetInt", Type::Int, remoteKey, value);
}
bool FRCC::SetText(std::string_view remoteKey, const std::string& value) {
    return Set("SetText", Type::Text, remoteKey, value);
}

// Asks activeValue for the text of each tunable in table order, converts it and stores it. The
// first failure ends the loop: if the fifth key, RewardedBoosterClaimCount, throws, the result is
// 4, the four earlier values stay updated and the rest keep what they had. The order of kEntries
// therefore decides what survives a partial update.
size_t FRCC::UpdateRemoteConfigVariables(const std::function<std::string(std::string_view)>& activeValue) {
    TunableCaches& caches = Caches();
    size_t copied = 0;
    for (const Entry& e : kEntries) {
        std::string error;
        // Covers the lookup, the conversion and the store alike, so a std::exception from any of
        // them is handled like a failed conversion.
        try {
            const std::string text = activeValue(e.info.remoteKey);
            // The variant alternative picks the converter. Text needs no conversion and is stored
            // as it came, even when empty.
            if (auto* b = std::get_if<CachedPlayerPrefs<bool> TunableCaches::*>(&e.field)) {
                Converted<bool> v = ConvertRemoteBool(text);
                if (v.ok()) (caches.**b).SetValue(*v.value);
                error = std::move(v.error);
            } else if (auto* i = std::get_if<CachedPlayerPrefs<int32_t> TunableCaches::*>(&e.field)) {
                Converted<int32_t> v = ConvertRemoteInt(text);
                if (v.ok()) (caches.**i).SetValue(*v.value);
                error = std::move(v.error);
            } else if (auto* t = std::get_if<CachedPlayerPrefs<std::string> TunableCaches::*>(&e.field)) {
                (caches.**t).SetValue(text);
            }
        } catch (const std::exception& ex) {
            error = ex.what();
        }
        // Converter messages and exception texts meet here, so both kinds of failure are logged
        // and stop the copy in the same way.
        if (!error.empty()) {
            Debug::LogError("EXCEPTION : " + error);
            return copied;
        }
        ++copied;
    }
    return copied;
}

void FRCC::FetchDataAsync() {
    Debug::Log("Fetching data...");
    auto* remote = platform::RemoteConfigPlatform::Current();
    // Without a platform the request still completes, as a faulted fetch, so listeners waiting for
    // the announcement are not left hanging.
    if (!remote) {
        FetchComplete(platform::FetchTaskStatus::Faulted);
        return;
    }
    // The lambda captures nothing because FetchComplete() is static and looks up the platform
    // again when it runs.
    remote->FetchAsync(0, [](platform::FetchTaskStatus status) { FetchComplete(status); });
}

namespace {
// What the platform remembers of the last fetch, then the announcement every completion ends with.
void ReportLastFetchAndAnnounce(platform::RemoteConfigPlatform* remote) {
    // A null platform has nothing to report, but the announcement below still goes out.
    if (remote) {
        const platform::ConfigInfo info = remote->Info();
        // Only a pending or failed fetch is explained in the log; other states pass without a
        // line.
        if (info.lastFetchStatus == platform::LastFetchStatus::Pending) {
            Debug::Log("Latest Fetch call still pending.");
        } else if (info.lastFetchStatus == platform::LastFetchStatus::Failure) {
            if (info.lastFetchFailureReason == platform::FetchFailureReason::Throttled)
                Debug::Log("Fetch throttled until " + info.throttledEndTime);
            else
                Debug::Log("Fetch failed for unknown reason");
        }
    }
    // Listeners are called after failed and canceled fetches too, so the event means that the
    // fetch has ended, not that values changed.
    FRCC::OnRemoteConfigValuesUpdated.Invoke();
    Debug::Log("FirebaseController.OnRemoteConfigValuesUpdated");
}
}  // namespace

// Sorts the outcome of a fetch. Canceled and faulted fetches, or a missing platform, leave the
// caches untouched and announce right away; a successful one announces only after activation.
void FRCC::FetchComplete(platform::FetchTaskStatus status) {
    auto* remote = platform::RemoteConfigPlatform::Current();
    if (status == platform::FetchTaskStatus::Canceled) {
        Debug::Log("Fetch canceled.");
    } else if (status == platform::FetchTaskStatus::Faulted || !remote) {
        Debug::Log("Fetch encountered an error.");
    } else {
        Debug::Log("Fetch completed successfully!");
        // Fetched values become readable only once activated, so the copy waits for this callback.
        // The flag it receives is ignored, and the copy runs either way. The platform pointer is
        // captured raw and has to stay valid until then.
        remote->ActivateAsync([remote](bool) {
            // The copy comes before the announcement so that listeners already read the new
            // values. Its count is not used, so a copy that stopped early is announced as well.
            UpdateRemoteConfigVariables([remote](std::string_view key) { return remote->GetValue(key); });
            ReportLastFetchAndAnnounce(remote);
        });
        // The callback makes the announcement on this path; falling through would announce twice,
        // possibly before the values were copied.
        return;
    }
    ReportLastFetchAndAnnounce(remote);
}

}  // namespace vimo
