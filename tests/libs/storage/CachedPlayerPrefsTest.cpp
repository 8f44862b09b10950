/*
 * Checks the caches that stand between game code and a preference store, for single values and for
 * arrays. The first read fetches the stored value or the default and keeps it; a write compares
 * with that kept value and goes on to the store and the event only if it differs. Tests change the
 * store behind the cache's back, or open a second cache on the same key, to tell what is in memory
 * from what is stored.
 */
#include "libs/storage/CachedPlayerPrefs.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/services/MemoryPreferenceStore.h"
#include "libs/storage/CachedArrayPlayerPrefs.h"
#include "libs/storage/StorageErrors.h"

namespace vimo {
namespace {

TEST(CachedPlayerPrefs, AMissingKeyAnswersTheDefaultWithoutWritingIt) {
    MemoryPreferenceStore store;
    CachedPlayerPrefs<int32_t> cost(store, "_shuffleCost", 100, false);
    EXPECT_FALSE(cost.cached());
    EXPECT_EQ(cost.Value(), 100);
    EXPECT_TRUE(cost.cached());
    EXPECT_TRUE(store.Entries().empty());
}

TEST(CachedPlayerPrefs, LaterReadsComeFromMemory) {
    MemoryPreferenceStore store;
    store.SetInt("_shuffleCost", 80);
    CachedPlayerPrefs<int32_t> cost(store, "_shuffleCost", 100, false);
    EXPECT_EQ(cost.Value(), 80);
    // The store changes but the cache still answers 80; Invalidate drops the kept value, so the
    // next read fetches 60.
    store.SetInt("_shuffleCost", 60);
    EXPECT_EQ(cost.Value(), 80);
    cost.Invalidate();
    EXPECT_EQ(cost.Value(), 60);
}

TEST(CachedPlayerPrefs, OnlyAnEffectiveWriteTouchesTheStoreAndRaisesTheEvent) {
    MemoryPreferenceStore store;
    store.SetInt("_initialCoin", 200);
    CachedPlayerPrefs<int32_t> coins(store, "_initialCoin", 0, true);
    std::vector<int32_t> seen;
    coins.OnValueChanged += [&](const int32_t& v) { seen.push_back(v); };

    coins.SetValue(200);  // reads 200 first: no change
    EXPECT_TRUE(seen.empty());
    store.SetInt("_initialCoin", 5);  // other code; the cache does not see it
    coins.SetValue(200);
    EXPECT_EQ(store.GetInt("_initialCoin"), 5);
    EXPECT_TRUE(seen.empty());

    // 300 differs from the kept 200 and is written, the second 300 is skipped, and -4 is written:
    // two events for three calls.
    coins.SetValue(300);
    coins.SetValue(300);
    coins.SetValue(-4);
    EXPECT_EQ(seen, (std::vector<int32_t>{300, -4}));
    EXPECT_EQ(store.GetInt("_initialCoin"), -4);
}

TEST(CachedPlayerPrefs, WithoutNotificationNoListenerRuns) {
    MemoryPreferenceStore store;
    CachedPlayerPrefs<bool> flag(store, "_isCrossPromoEndScreenEnabled", true, false);
    int calls = 0;
    flag.OnValueChanged += [&](const bool&) { ++calls; };
    flag.SetValue(false);
    EXPECT_EQ(calls, 0);
    // The fallback 7 tells a stored false, which reads as 0, from a missing key. The write happens
    // even though notification is off.
    EXPECT_EQ(store.GetInt("_isCrossPromoEndScreenEnabled", 7), 0);
}

TEST(CachedPlayerPrefs, EveryTypeReadsBackFromAFreshCache) {
    MemoryPreferenceStore store;
    // T is deduced from both value and default, so the two arguments must have exactly the same
    // type; that is why the text case spells out std::string.
    auto check = [&store]<class T>(const char* key, T value, T defaultValue) {
        SCOPED_TRACE(key);
        CachedPlayerPrefs<T> writer(store, key, defaultValue, false);
        writer.SetValue(value);
        CachedPlayerPrefs<T> reader(store, key, defaultValue, false);
        // A plain == would fail the NaN case, since NaN never equals itself.
        EXPECT_TRUE(prefs_text::Equal(reader.Value(), value));
    };
    check("bool", true, false);
    check("int", -7, 0);
    check("float", 0.25f, 1.f);
    check("text", std::string("\xC3\xBC"), std::string("d"));
    check("vector", Vec3{1.5f, -2, 0.25f}, Vec3{});
    check("nan", NAN, 0.f);
}

TEST(CachedPlayerPrefs, VectorsCompareExactlyAndNanEqualsNan) {
    MemoryPreferenceStore store;
    CachedPlayerPrefs<Vec3> v(store, "v", Vec3{1, 2, 3}, true);
    // Both caches below count into this one variable, so it stays at 1 if the NaN write is
    // skipped.
    int writes = 0;
    v.OnValueChanged += [&](const Vec3&) { ++writes; };
    v.SetValue({1, 2, 3});
    // Differs from 3 only in the fourth decimal; a comparison with a tolerance could drop this
    // write.
    v.SetValue({1, 2, 3.0001f});
    EXPECT_EQ(writes, 1);
    CachedPlayerPrefs<float> f(store, "f", NAN, true);
    f.OnValueChanged += [&](const float&) { ++writes; };
    // The key is missing, so the new NaN is compared with the NaN default and counts as unchanged.
    f.SetValue(NAN);
    EXPECT_EQ(writes, 1);
}

TEST(CachedPlayerPrefs, AFailedReadLeavesTheCacheUnreadAndTheNextReadRetries) {
    MemoryPreferenceStore store;
    // Two components cannot fill a Vec3, so parsing fails.
    store.SetString("v", "(1, 2)");
    CachedPlayerPrefs<Vec3> v(store, "v", Vec3{}, false);
    EXPECT_THROW(v.Value(), PreferenceFormatError);
    EXPECT_FALSE(v.cached());
    // A write first reads the old value to compare with, so it fails on the same text and never
    // reaches the store. The unreadable text stays until someone replaces it.
    EXPECT_THROW(v.SetValue({4, 5, 6}), PreferenceFormatError);
    EXPECT_EQ(store.GetString("v"), "(1, 2)");
    store.SetString("v", "(1, 2, 3)");
    EXPECT_EQ(v.Value(), (Vec3{1, 2, 3}));
}

TEST(CachedPlayerPrefs, WithoutAStoreItUsesTheCurrentRuntimes) {
    Runtime runtime;
    MemoryPreferenceStore store;
    // The cache below is given no store, so its read and its write must both go through this
    // service.
    runtime.SetService<PreferenceStore>(&store);
    store.SetInt("_coinFrequency", 4);
    CachedPlayerPrefs<int32_t> frequency("_coinFrequency", 10, false);
    EXPECT_EQ(frequency.Key(), "_coinFrequency");
    EXPECT_EQ(frequency.Value(), 4);
    frequency.SetValue(-1);
    EXPECT_EQ(store.GetInt("_coinFrequency"), -1);
}

TEST(CachedArrayPlayerPrefs, EmptyTextReadsAsTheDefaultAndAnEmptyRecordAsNothing) {
    MemoryPreferenceStore store;
    // Empty text counts as no value and gives the default {1, 2}, while a record with an empty
    // list is a real value of length zero.
    store.SetString("a", "");
    store.SetString("b", R"({"values":[]})");
    CachedArrayPlayerPrefs<int32_t> a(store, "a", {1, 2}, false);
    CachedArrayPlayerPrefs<int32_t> b(store, "b", {1, 2}, false);
    EXPECT_EQ(a.Values(), (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(b.Values().empty());
    EXPECT_EQ(store.GetString("a"), "");
}

TEST(CachedArrayPlayerPrefs, WritesOnlyWhenAnElementDiffers) {
    MemoryPreferenceStore store;
    CachedArrayPlayerPrefs<std::string> names(store, "names", {"a", "b"}, true);
    std::vector<std::vector<std::string>> seen;
    names.OnValuesChanged += [&](const std::vector<std::string>& v) { seen.push_back(v); };
    // Equal to the default while the key is missing, so nothing is stored. Of the next three
    // calls, the first differs in length, the second in one element and the third not at all,
    // which makes two events.
    names.SetValues({"a", "b"});
    EXPECT_FALSE(store.HasKey("names"));
    names.SetValues({"a", "b", "c"});
    names.SetValues({"a", "x", "c"});
    names.SetValues({"a", "x", "c"});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], (std::vector<std::string>{"a", "x", "c"}));
    EXPECT_EQ(store.GetString("names"), R"({"values":["a","x","c"]})");
}

TEST(CachedArrayPlayerPrefs, ChangingTheHandedOutArrayThenUpdatingStoresIt) {
    MemoryPreferenceStore store;
    CachedArrayPlayerPrefs<Vec3> points(store, "points", {{0, 0, 0}}, false);
    // Values hands out the cached array itself, so these edits change memory alone until
    // UpdateValues stores them.
    points.Values()[0].x = 2.5f;
    points.Values().push_back({1, 1, 1});
    points.UpdateValues();
    // A second cache has nothing in memory, so what it returns must come from the store.
    CachedArrayPlayerPrefs<Vec3> fresh(store, "points", {}, false);
    EXPECT_EQ(fresh.Values(), (std::vector<Vec3>{{2.5f, 0, 0}, {1, 1, 1}}));
}

TEST(CachedArrayPlayerPrefs, AFailedReadRaisesAndRetries) {
    MemoryPreferenceStore store;
    // One element that is not a boolean fails the whole array; no partial result is kept.
    store.SetString("flags", R"({"values":["True","maybe"]})");
    CachedArrayPlayerPrefs<bool> flags(store, "flags", {}, false);
    EXPECT_THROW(flags.Values(), PreferenceFormatError);
    EXPECT_FALSE(flags.cached());
    store.SetString("flags", R"({"values":["True","false"]})");
    EXPECT_EQ(flags.Values(), (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace vimo
