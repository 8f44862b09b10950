/*
 * Calls the static PlayerPrefs functions and checks which store they reach. A
 * MemoryPreferenceStore registered with the current Runtime takes the calls, and the tests read
 * that store directly to confirm them. With no store registered, values go to an in-memory
 * fallback shared by the whole process, so one test clears it at its end and another runs in a
 * child process.
 */
#include "engine/services/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/MemoryPreferenceStore.h"

namespace vimo {
namespace {

TEST(PlayerPrefsTest, CallsGoToTheCurrentRuntimesStore) {
    Runtime outer;
    MemoryPreferenceStore outerStore;
    outer.SetService<PreferenceStore>(&outerStore);
    PlayerPrefs::SetInt("level", 3);
    PlayerPrefs::SetFloat("volume", 0.25f);
    PlayerPrefs::SetString("language", "tr");
    PlayerPrefs::Save();
    EXPECT_EQ(outerStore.GetInt("level"), 3);
    EXPECT_EQ(outerStore.GetFloat("volume"), 0.25f);
    EXPECT_EQ(outerStore.GetString("language"), "tr");
    EXPECT_EQ(outerStore.saveCount(), 1);
    EXPECT_EQ(PlayerPrefs::GetFloat("level", 9.f), 9.f);  // the typed-read rule passes through

    {
        Runtime inner;  // the newest runtime is the current one
        MemoryPreferenceStore innerStore;
        inner.SetService<PreferenceStore>(&innerStore);
        EXPECT_FALSE(PlayerPrefs::HasKey("level"));
        PlayerPrefs::SetInt("level", 8);
        EXPECT_EQ(innerStore.GetInt("level"), 8);
    }
    // Leaving the scope makes the outer runtime current again; its 3 was not touched by the inner
    // 8.
    EXPECT_EQ(PlayerPrefs::GetInt("level"), 3);
    PlayerPrefs::DeleteKey("level");
    EXPECT_FALSE(outerStore.HasKey("level"));
    PlayerPrefs::DeleteAll();
    EXPECT_TRUE(outerStore.Entries().empty());
}

TEST(PlayerPrefsTest, WithoutAStoreValuesLiveInMemory) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetString("b", "two");
    PlayerPrefs::Save();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("b"), "two");
    Runtime runtime;  // a runtime without the service falls back the same way
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    PlayerPrefs::DeleteAll();
}

// The warning is once per process, so it is counted in a fresh one.
TEST(PlayerPrefsTest, TheFallbackIsAnnouncedOnce) {
    // The threadsafe style runs the test binary anew for the child, so no earlier test has used up
    // the warning.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The exit code carries the number of warnings: 1 passes, while 0 or 3 would fail.
    EXPECT_EXIT(
        {
            LogCapture log;
            PlayerPrefs::SetInt("a", 1);
            PlayerPrefs::GetInt("a");
            PlayerPrefs::Save();
            std::exit(log.Count("no preference store", spdlog::level::warn));
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace vimo
