// The main menu tells the player when another program holds the save file, so that nobody plays a
// game that will not be kept without knowing it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>

#include "app/Scenes.h"
#include "engine/audio/RecordingAudioDevice.h"
#include "engine/core/Node.h"
#include "engine/services/SqlitePreferenceStore.h"
#include "engine/ui/Text.h"
#include "game/common/Theme.h"
#include "tests/engine/services/LockHolder.h"
#include "tests/support/World.h"

namespace vimo {
namespace {

std::filesystem::path Assets() {
    const char* env = std::getenv("VIMO_ASSETS");
    return env ? env : VIMO_SOURCE_ASSETS_DIR;
}

struct SaveLockNotice : ::testing::Test {
    World world;
    std::string error;
    Theme theme = Theme::Load(Assets() / "themes" / "default.json", error).value_or(Theme{});
    RecordingAudioDevice audio{Assets()};
    std::filesystem::path file = world.dataDir / "shared.db";
    SaveLockNotice() {
        audio.Attach(world.runtime);
        RegisterGameScenes(world.runtime, theme);
    }
    // The menu over `store` for a few frames; whether the notice shows.
    bool Shown() {
        world.Frames(2);
        Node* n = world.runtime.FindDeep("SaveLockedNotice");
        EXPECT_NE(n, nullptr);
        return n && n->activeInHierarchy();
    }
    void Use(PreferenceStore& store) {
        world.runtime.SetService<PreferenceStore>(&store);
        world.runtime.LoadSceneNow("Main");
    }
    ~SaveLockNotice() override { world.runtime.SetService<PreferenceStore>(&world.prefs()); }
};

TEST_F(SaveLockNotice, AFreeFileShowsNothing) {
    SqlitePreferenceStore store(file);
    Use(store);
    EXPECT_FALSE(Shown());
    store.SetInt("coins", 5);
    store.Save();
    store.WaitIdle();
    EXPECT_FALSE(Shown());
}

// Locked before anything could be read: the run never writes the file, so the notice stays after
// the other program lets go. Said in the player's language, and once in the log.
TEST_F(SaveLockNotice, AFileLockedAtStartIsShownForTheWholeRun) {
    LockHolder holder(file);
    SqlitePreferenceStore store(file);
    Use(store);
    ASSERT_TRUE(Shown());
    const Text* text = world.runtime.FindDeep("SaveLockedNoticeText")->GetComponent<Text>();
    EXPECT_EQ(text->text, "Progress is not saved: another program is using the save file.");
    holder.Release();
    store.SetInt("coins", 5);
    store.Save();
    store.WaitIdle();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(world.log.Count("locked by another program"), 1) << world.log.Dump();
}

// Another program taking the write lock in the middle of the run: shown from the first save that
// fails on it until a save gets through again.
TEST_F(SaveLockNotice, ALockTakenDuringTheRunIsShownUntilASaveGetsThrough) {
    SqlitePreferenceStore store(file);
    store.SetInt("coins", 1);
    store.Save();
    store.WaitIdle();
    Use(store);
    EXPECT_FALSE(Shown());
    store.WaitIdle();  // the menu's own first saves
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 2000);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("coins", 2);
    store.Save();
    store.WaitIdle();
    EXPECT_TRUE(Shown());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.SetInt("coins", 3);
    store.Save();
    store.WaitIdle();
    EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace vimo
