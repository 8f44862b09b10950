/*
 * Checks the tunable values end to end: built-in defaults, values stored by an earlier run, typed
 * writes by remote key, and the order and names of the table that links remote keys to preference
 * keys. Each test puts a preference store into a fresh world, which stands for one run of the app.
 * The getters are reached through the class but work on the current world, so the store can
 * outlive a run while the values in memory do not. Most checks compare what a getter returns with
 * what reached the store.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "engine/services/MemoryPreferenceStore.h"
#include "services/tunables/FirebaseRemoteConfigController.h"
#include "services/tunables/NotchDevices.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

using FRCC = FirebaseRemoteConfigController;
using Value = std::variant<bool, int32_t, float, std::string>;

// Counts the writes that reach the store.
class CountingStore : public MemoryPreferenceStore {
  public:
    // The count goes up for every call, even one that repeats the stored value, so a test can tell
    // whether the caller skipped an equal write. Switches are counted here too, because they are
    // stored as integers.
    void SetInt(const std::string& key, int32_t value) override {
        ++writes;
        MemoryPreferenceStore::SetInt(key, value);
    }
    void SetString(const std::string& key, const std::string& value) override {
        ++writes;
        MemoryPreferenceStore::SetString(key, value);
    }
    int writes = 0;
};

// One run of the app on a given store.
struct AppRun {
    // The store belongs to the caller and must outlive the run. Handing one store to two runs in
    // turn imitates a restart.
    explicit AppRun(PreferenceStore& store) { world.runtime.SetService<PreferenceStore>(&store); }
    World world;
};

// Two variants are equal only if they hold the same type as well as the same value, so a getter
// that returned the integer 20 would not match an expected 20.f.
struct Property {
    const char* name;
    std::function<Value()> read;
    Value expectedDefault;
};

// The list is built once and kept between tests. It holds functions rather than results, so each
// read happens in the world that is current at that moment.
const std::vector<Property>& Properties() {
    static const std::vector<Property> all = {
        {"IsCrossPromoMainScreenEnabled", [] { return Value(FRCC::IsCrossPromoMainScreenEnabled()); }, false},
        {"IsCrossPromoEndScreenEnabled", [] { return Value(FRCC::IsCrossPromoEndScreenEnabled()); }, true},
        {"RateUsTimeInSeconds", [] { return Value(FRCC::RateUsTimeInSeconds()); }, 120},
        {"IosRateUsTimeInSeconds", [] { return Value(FRCC::IosRateUsTimeInSeconds()); }, 120},
        {"RewardedBoosterClaimCount", [] { return Value(FRCC::RewardedBoosterClaimCount()); }, 3},
        {"InitialCoin", [] { return Value(FRCC::InitialCoin()); }, 200},
        {"ShuffleCost", [] { return Value(FRCC::ShuffleCost()); }, 100},
        {"SwapCost", [] { return Value(FRCC::SwapCost()); }, 75},
        {"DeleteCost", [] { return Value(FRCC::DeleteCost()); }, 50},
        {"MergeCost", [] { return Value(FRCC::MergeCost()); }, 200},
        {"CostOfVideo", [] { return Value(FRCC::CostOfVideo()); }, 50},
        {"RateIndex", [] { return Value(FRCC::RateIndex()); }, 25},
        {"CoinFrequency", [] { return Value(FRCC::CoinFrequency()); }, 10},
        {"CostOfTheme", [] { return Value(FRCC::CostOfTheme()); }, 250},
        {"BannerAdsDurationInSeconds", [] { return Value(FRCC::BannerAdsDurationInSeconds()); }, 0},
        {"InterstitialAdsDurationInSeconds", [] { return Value(FRCC::InterstitialAdsDurationInSeconds()); },
         200},
        {"IsAdMobRewardedFirst", [] { return Value(FRCC::IsAdMobRewardedFirst()); }, false},
        {"MergeButtonUnlockIndex", [] { return Value(FRCC::MergeButtonUnlockIndex()); }, 50},
        {"ShuffleButtonUnlockIndex", [] { return Value(FRCC::ShuffleButtonUnlockIndex()); }, 20},
        {"DeleteButtonUnlockIndex", [] { return Value(FRCC::DeleteButtonUnlockIndex()); }, 2},
        {"SwapButtonUnlockIndex", [] { return Value(FRCC::SwapButtonUnlockIndex()); }, 6},
        {"BoosterDurationToDisappear", [] { return Value(FRCC::BoosterDurationToDisappear()); }, 20.f},
        {"WatchButtonFirstWaitingTime", [] { return Value(FRCC::WatchButtonFirstWaitingTime()); }, 30.f},
        {"WatchDurationToDisappear", [] { return Value(FRCC::WatchDurationToDisappear()); }, 45.f},
        {"ThresholdCreditOfWatchButtonToAppear",
         [] { return Value(FRCC::ThresholdCreditOfWatchButtonToAppear()); }, 100000},
        {"WatchButtonWaitingTime", [] { return Value(FRCC::WatchButtonWaitingTime()); }, 120.f},
        {"ContinueButtonAppearTime", [] { return Value(FRCC::ContinueButtonAppearTime()); }, 6.f},
        {"LevelUpInterstitalShowIndex", [] { return Value(FRCC::LevelUpInterstitalShowIndex()); }, 5},
        {"ThresholdOfLevelUp", [] { return Value(FRCC::ThresholdOfLevelUp()); }, 60.f},
        {"AndroidNotchDevices", [] { return Value(FRCC::AndroidNotchDevices()); },
         DefaultAndroidNotchDevices()},
    };
    return all;
}

TEST(TunablesTest, AnEmptyStoreAnswersEveryDefaultWithoutWritingAndWithoutTheComponent) {
    CountingStore store;
    AppRun run(store);
    for (const Property& p : Properties()) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.read(), p.expectedDefault);
    }
    // Falling back to a default must not save it. A saved default would look like a fetched value
    // on the next start and would hide a later change to the built-in one.
    EXPECT_EQ(store.writes, 0);
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_EQ(run.world.log.Count("could not found"), 0) << "reads do not look for the component";
}

// The rows cover stored forms that need care. Zero and negative integers are taken as they are and
// do not fall back to the default. A switch is on only for a stored 1, so 2 reads as false. Time
// values are stored as integers and read as floats, so 75 becomes 75.f.
TEST(TunablesTest, StoredValuesFromAnEarlierFetchWinOnTheNextStart) {
    struct Row {
        const char* key;
        Value stored;
        std::function<Value()> read;
        Value expected;
    };
    const std::vector<Row> rows = {
        {"_shuffleCost", int32_t{80}, [] { return Value(FRCC::ShuffleCost()); }, 80},
        {"_coinFrequency", int32_t{-3}, [] { return Value(FRCC::CoinFrequency()); }, -3},
        {"_mergeButtonUnlockIndex", int32_t{0}, [] { return Value(FRCC::MergeButtonUnlockIndex()); }, 0},
        {"_isCrossPromoEndScreenEnabled", int32_t{0},
         [] { return Value(FRCC::IsCrossPromoEndScreenEnabled()); }, false},
        {"_isCrossPromoMainScreenEnabled", int32_t{1},
         [] { return Value(FRCC::IsCrossPromoMainScreenEnabled()); }, true},
        {"_isAdMobRewardedFirst", int32_t{2}, [] { return Value(FRCC::IsAdMobRewardedFirst()); }, false},
        {"_boosterDurationToDisappear", int32_t{20}, [] { return Value(FRCC::BoosterDurationToDisappear()); },
         20.f},
        {"_thresholdOfLevelUp", int32_t{75}, [] { return Value(FRCC::ThresholdOfLevelUp()); }, 75.f},
        {"androidNotchDevices", std::string("A1,B2"), [] { return Value(FRCC::AndroidNotchDevices()); },
         std::string("A1,B2")},
    };
    MemoryPreferenceStore store;
    {
        AppRun first(store);
        // Reading first fills this run's memory with defaults. The stored values are then written
        // straight to the store, so the next run can return them only if it starts without that
        // memory.
        for (const Row& r : rows) r.read();  // this run's values are in memory now
        for (const Row& r : rows) {
            // A row holds either an integer or a text, so exactly one of these two lines writes.
            if (auto* i = std::get_if<int32_t>(&r.stored)) store.SetInt(r.key, *i);
            if (auto* s = std::get_if<std::string>(&r.stored)) store.SetString(r.key, *s);
        }
    }
    AppRun next(store);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(r.read(), r.expected);
    }
}

// Both delays are set to different values, 30 and 300, so a mix-up of the two keys would show in
// either getter.
TEST(TunablesTest, TheRatingDelayIsTheAndroidValue) {
    MemoryPreferenceStore store;
    AppRun run(store);
    ASSERT_TRUE(FRCC::SetInt(FRCC::IosRateUsTimeInSecondsKey, 30));
    ASSERT_TRUE(FRCC::SetInt(FRCC::AndroidRateUsTimeInSecondsKey, 300));
    EXPECT_EQ(FRCC::RateUsTimeInSeconds(), 300);
    EXPECT_EQ(FRCC::IosRateUsTimeInSeconds(), 30);
}

// Each value is set twice, and the write count may rise by only one. The stored value is read back
// under the preference key from the table, which shows that the write went to the right place.
TEST(TunablesTest, EachTunableIsWrittenUnderItsOwnPreferenceKeyOnlyWhenItChanges) {
    CountingStore store;
    AppRun run(store);
    for (const auto& t : FRCC::Tunables()) {
        SCOPED_TRACE(std::string(t.property));
        const std::string key(t.preferenceKey);
        const int before = store.writes;
        switch (t.type) {
            case FRCC::TunableType::Bool: {
                // The opposite of the default: only the end-screen switch is on by default.
                const bool value = t.remoteKey != FRCC::IsCrossPromoEndScreenEnabledKey;
                ASSERT_TRUE(FRCC::SetBool(t.remoteKey, value));
                // The fallback of -1 is neither of the two stored forms, so a missing key cannot
                // pass for a switch that is off.
                EXPECT_EQ(store.GetInt(key, -1), value ? 1 : 0);
                ASSERT_TRUE(FRCC::SetBool(t.remoteKey, value));
                break;
            }
            case FRCC::TunableType::Int:
                // No default is -7, so the first call is a real change for every integer tunable,
                // including those whose getters return floats.
                ASSERT_TRUE(FRCC::SetInt(t.remoteKey, -7));
                EXPECT_EQ(store.GetInt(key, 0), -7);
                ASSERT_TRUE(FRCC::SetInt(t.remoteKey, -7));
                break;
            case FRCC::TunableType::Text:
                ASSERT_TRUE(FRCC::SetText(t.remoteKey, "X1"));
                EXPECT_EQ(store.GetString(key), "X1");
                ASSERT_TRUE(FRCC::SetText(t.remoteKey, "X1"));
                break;
        }
        EXPECT_EQ(store.writes, before + 1) << "the second, equal write reaches no store";
    }
    // Every tunable has been written once. If two shared a preference key, the store would hold
    // fewer entries than the table has rows.
    EXPECT_EQ(store.Entries().size(), FRCC::Tunables().size()) << "no two tunables share a key";
    // The getters must return the new values within the same run, so a write has to update the
    // memory as well as the store.
    EXPECT_EQ(FRCC::ShuffleCost(), -7);
    EXPECT_EQ(FRCC::WatchButtonWaitingTime(), -7.f);
    EXPECT_EQ(FRCC::AndroidNotchDevices(), "X1");
}

// With nothing stored, a new value is compared with the default: 100 for the shuffle cost and true
// for the end-screen switch. Both are equal, so no write follows.
TEST(TunablesTest, WritingTheDefaultOfAnEmptyStoreWritesNothing) {
    CountingStore store;
    AppRun run(store);
    ASSERT_TRUE(FRCC::SetInt(FRCC::ShuffleCostKey, 100));
    ASSERT_TRUE(FRCC::SetBool(FRCC::IsCrossPromoEndScreenEnabledKey, true));
    EXPECT_EQ(store.writes, 0);
}

TEST(TunablesTest, AnUnknownKeyOrAWrongTypeIsLoggedAndChangesNothing) {
    CountingStore store;
    AppRun run(store);
    EXPECT_FALSE(FRCC::SetInt("no_such_key", 1));
    // The type must match the table even where the stored form would fit. A switch is stored as an
    // integer, yet SetBool is refused for an integer tunable.
    EXPECT_FALSE(FRCC::SetBool(FRCC::ShuffleCostKey, true));
    EXPECT_FALSE(FRCC::SetInt(FRCC::AndroidNotchDevicesKey, 3));
    EXPECT_FALSE(FRCC::SetText(FRCC::IsCrossPromoMainScreenEnabledKey, "true"));
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(FRCC::ShuffleCost(), 100);
    EXPECT_EQ(run.world.log.Count("no_such_key", spdlog::level::err), 1);
    // All four refused calls log under this prefix, while only the first also names the unknown
    // key.
    EXPECT_EQ(run.world.log.Count("FirebaseRemoteConfigController --> Set", spdlog::level::err), 4);
}

// The whole sequence is compared, so moving, adding or renaming a row in the table fails here
// until the expected list is changed to match.
TEST(TunablesTest, CopyOrderIsTheFetchOrder) {
    const std::vector<std::string> expected = {"show_crosspromo_homepage",
                                               "show_crosspromo_levelend",
                                               "and_show_rate_us_in_seconds",
                                               "ios_show_rate_us_in_seconds",
                                               "rewarded_booster_claim_count",
                                               "initial_coin",
                                               "shuffle_cost",
                                               "swap_cost",
                                               "delete_cost",
                                               "merge_cost",
                                               "cost_of_video",
                                               "rate_index",
                                               "coin_frequency",
                                               "cost_of_theme",
                                               "bannerads_duration_in_seconds",
                                               "interstitial_duration_in_seconds",
                                               FRCC::IsAdMobRewardedFirstKey,
                                               "MergeButtonUnlocklevel",
                                               "ShuffleButtonUnlocklevel",
                                               "DeleteButtonUnlocklevel",
                                               "SwapButtonUnlocklevel",
                                               "ClaimDurationToDisappear",
                                               "rewardedButtonFirstWaitingTime",
                                               "rewardedDurationToDisappear",
                                               "ThresholdCreditOfWatchButtonToAppear",
                                               "rewardedButtonWaitingTime",
                                               "nothanksButtonAppearTime",
                                               "LevelUpInterstitalShowIndex",
                                               "ThresholdOfLevelUp",
                                               "AndroidNotchDevices"};
    std::vector<std::string> actual;
    for (const auto& t : FRCC::Tunables()) actual.emplace_back(t.remoteKey);
    EXPECT_EQ(actual, expected);
    // The preference key is not always the remote key: this pair differs only in the case of its
    // first letter, and the next one has another form altogether.
    EXPECT_EQ(FRCC::FindTunable("AndroidNotchDevices")->preferenceKey, "androidNotchDevices");
    EXPECT_EQ(FRCC::FindTunable("shuffle_cost")->preferenceKey, "_shuffleCost");
    EXPECT_EQ(FRCC::FindTunable("nope"), nullptr);
}

// Loading every tunable early must leave the store alone and fix the values for the run.
TEST(TunablesTest, WarmUpLoadsFromTheStoreWithoutChangingAnything) {
    CountingStore store;
    store.SetInt("_swapCost", 90);
    // Preparing the store went through the counter too, so it is set back to zero.
    store.writes = 0;
    AppRun run(store);
    for (const auto& t : FRCC::Tunables()) FRCC::LoadCachedValue(t.remoteKey);
    store.SetInt("_swapCost", 10);  // after the first read the value comes from memory
    EXPECT_EQ(FRCC::SwapCost(), 90);
    // The one write counted is the test's own change to 10 above, so neither the loading nor the
    // read added another.
    EXPECT_EQ(store.writes, 1);
}

// The listener holds a local counter by reference. Once its run has ended, invoking the event in
// the next run must not reach it, so the count stays at 1.
TEST(TunablesTest, UpdateEventReachesListenersOfThisRunOnly) {
    MemoryPreferenceStore store;
    int calls = 0;
    {
        AppRun run(store);
        FRCC::ShuffleCost();
        FRCC::OnRemoteConfigValuesUpdated += [&] { ++calls; };
        FRCC::OnRemoteConfigValuesUpdated.Invoke();
        EXPECT_EQ(calls, 1);
    }
    AppRun next(store);
    FRCC::OnRemoteConfigValuesUpdated.Invoke();
    EXPECT_EQ(calls, 1);
}

TEST(NotchDevicesTest, BuiltInListHas74DistinctModels) {
    std::set<std::string_view> distinct(kAndroidNotchDevices.begin(), kAndroidNotchDevices.end());
    EXPECT_EQ(distinct.size(), 74u);
    for (std::string_view model : kAndroidNotchDevices) {
        EXPECT_FALSE(model.empty());
        // The models are joined with commas, so a comma inside a name would split it into two
        // models when the text is read back.
        EXPECT_EQ(model.find(','), std::string_view::npos) << model;
        // A space at either end would become part of the name after splitting, and an exact
        // comparison with a device model would then fail.
        EXPECT_EQ(model.front() == ' ' || model.back() == ' ', false) << model;
    }
    // Splitting the joined text must give back 74 parts, which shows that the separators are in
    // place and that no model was lost or cut in two.
    std::vector<std::string> parts;
    std::stringstream joined(DefaultAndroidNotchDevices());
    for (std::string part; std::getline(joined, part, ',');) parts.push_back(part);
    ASSERT_EQ(parts.size(), 74u);
    EXPECT_EQ(parts.front(), kAndroidNotchDevices.front());
}

}  // namespace
}  // namespace vimo
