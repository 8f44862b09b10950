#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "engine/core/Log.h"
#include "engine/services/MemoryPreferenceStore.h"
#include "engine/services/SqlitePreferenceStore.h"
#include "tests/engine/services/LockHolder.h"
#include "tests/engine/services/TempFolder.h"
#include "tests/engine/services/Unprivileged.h"

namespace vimo {
namespace {

// A file that cannot be opened reads as an empty string rather than an error, so callers need the
// right to read it.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Replaces the whole content, so a shorter text leaves no old tail. The stream closes on return,
// and the next open sees all the bytes.
void WriteFile(const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every file of a folder with the size and a hash of its bytes: what a store that cannot use a file
// must leave as it was.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir) {
    // Keyed by name, so two snapshots compare equal whatever order the folder is listed in, and an
    // added, missing or renamed file shows as a difference.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string bytes = ReadFile(entry.path());
        // std::hash is only sure to repeat its results within one run of a program, so snapshots
        // are compared in memory and not kept.
        files[entry.path().filename().string()] =
            std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

// A save spread over several pages (so that damage can miss the first one): 300 texts and a coin count.
constexpr size_t kSaveEntries = 301;
void WriteSave(const std::filesystem::path& file) {
    // Destroyed on return, so the caller gets a file that no store has open.
    SqlitePreferenceStore store(file);
    for (int i = 0; i < 300; ++i)
        store.SetString("key" + std::to_string(i), std::string(40, char('a' + i % 26)));
    store.SetInt("coins", 350);
    store.Save();
}

// Overwrites [from, to) of the file with random bytes.
void Scramble(const std::filesystem::path& file, size_t from, size_t to) {
    std::string bytes = ReadFile(file);
    // The fixed seed makes the damage the same in every run.
    std::mt19937 rng(7);
    // The end is clamped to the file size, so SIZE_MAX means up to the last byte, and a file
    // shorter than from stays unchanged.
    for (size_t i = from; i < std::min(to, bytes.size()); ++i) bytes[i] = static_cast<char>(rng());
    WriteFile(file, bytes);
}

// The damage a disk or a careless copy does to a save whose 16-byte header survives.
struct Damage {
    const char* name;
    // Changes an existing save in place.
    std::function<void(const std::filesystem::path&)> apply;
};
const std::vector<Damage>& DamagedSaves() {
    // Each case leaves the first 16 bytes alone: the scrambles start at 100 and 4096, and the cuts
    // keep 1000 and 4096 bytes. The file therefore still looks like SQLite, and the damage shows
    // only when more of it is read.
    static const std::vector<Damage> cases = {
        {"random bytes after byte 100", [](auto& p) { Scramble(p, 100, SIZE_MAX); }},
        {"a broken second page", [](auto& p) { Scramble(p, 4096, 8192); }},
        {"cut to 1000 bytes", [](auto& p) { std::filesystem::resize_file(p, 1000); }},
        {"cut to 4096 bytes", [](auto& p) { std::filesystem::resize_file(p, 4096); }},
    };
    return cases;
}

// ---- typed reads, the same for every store --------------------------------------------------

struct StoreKind {
    const char* name;
    // Takes the path so that both kinds fit one signature; the memory store ignores it.
    std::function<std::unique_ptr<PreferenceStore>(const std::filesystem::path&)> make;
    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const StoreKind& kind, std::ostream* os) { *os << kind.name; }
};

class TypedReadTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    // Declared before store, which needs the path while it is built and is destroyed first, so the
    // file is closed before the folder object goes.
    TempFolder dir;
    std::unique_ptr<PreferenceStore> store = GetParam().make(dir / "prefs.db");
};

TEST_P(TypedReadTest, AKeyAnswersOnlyForTheTypeItHolds) {
    store->SetInt("i", 7);
    store->SetFloat("f", 2.5f);
    store->SetString("s", "text");
    struct Case {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
    };
    // The defaults are -1, -1.5 and "dflt": a key of another type answers them.
    const Case cases[] = {
        {"i", 7, -1.5f, "dflt"},
        {"f", -1, 2.5f, "dflt"},
        {"s", -1, -1.5f, "text"},
        {"missing", -1, -1.5f, "dflt"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(store->GetFloat(c.key, -1.5f), c.asFloat);
        EXPECT_EQ(store->GetString(c.key, "dflt"), c.asString);
        // HasKey ignores the type: "s" is present although GetInt("s", -1) answers -1.
        EXPECT_EQ(store->HasKey(c.key), std::string(c.key) != "missing");
    }
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetString("missing"), "");
}

TEST_P(TypedReadTest, WritingAnotherTypeReplacesTheEntry) {
    store->SetInt("k", 3);
    store->SetString("k", "three");
    // A key holds one entry, not one per type, so the string has displaced the 3 and the default
    // comes back.
    EXPECT_EQ(store->GetInt("k", -1), -1);
    EXPECT_EQ(store->GetString("k"), "three");
    // Stops the test here if the entry is missing, since the next line dereferences the optional.
    ASSERT_TRUE(store->GetRaw("k").has_value());
    EXPECT_EQ(std::get<std::string>(*store->GetRaw("k")), "three");
}

TEST_P(TypedReadTest, DeleteKeyAndDeleteAll) {
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("c", 3);
    store->DeleteKey("b");
    // Deleting an unknown key must be harmless to the other entries.
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_EQ(store->GetInt("b", 9), 9);
    auto entries = store->Entries();
    // An assertion, because the indexing below needs two entries. The checks also rely on
    // Entries() listing "a" before "c".
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[1].key, "c");
    store->DeleteAll();
    EXPECT_TRUE(store->Entries().empty());
    EXPECT_FALSE(store->HasKey("a"));
}

// The last argument turns each name into a test suffix, as in
// Stores/TypedReadTest.DeleteKeyAndDeleteAll/Sqlite. GoogleTest needs these suffixes to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Stores, TypedReadTest,
    ::testing::Values(StoreKind{"Memory", [](auto&) { return std::make_unique<MemoryPreferenceStore>(); }},
                      StoreKind{"Sqlite",
                                [](auto& path) { return std::make_unique<SqlitePreferenceStore>(path); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the SQLite file -----------------------------------------------------------------------

class SqliteStoreTest : public ::testing::Test {
  protected:
    // The fixture holds no store, because the tests decide themselves when one opens and closes.
    TempFolder dir;
    std::filesystem::path file = dir / "prefs.db";
};

TEST_F(SqliteStoreTest, SavedValuesSurviveAReopen) {
    // The explicit length keeps the zero byte and the "b"; without it the string would end after
    // "a".
    const std::string withNul("a\0b", 3);
    const std::string longText(100000, 'x');
    {
        SqlitePreferenceStore store(file);
        EXPECT_TRUE(store.persistent());
        store.SetInt("min", std::numeric_limits<int32_t>::min());
        store.SetInt("max", std::numeric_limits<int32_t>::max());
        store.SetFloat("pi", 3.14159274f);
        // The smallest positive float is still exact as a double, the format of an SQLite REAL, so
        // it must come back unchanged.
        store.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
        store.SetFloat("inf", -std::numeric_limits<float>::infinity());
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("empty", "");
        store.SetString("nul", withNul);
        store.SetString("long", longText);
        store.SetString("Ünïcødé ключ", "değer 值");
        // Pasted into SQL text, this key would end the string literal and drop the table; it has
        // to be handled as plain data.
        store.SetString("quote'); DROP TABLE prefs; --", "still a key");
        store.Save();
    }
    SqlitePreferenceStore store(file);
    EXPECT_EQ(store.Entries().size(), 11u);
    EXPECT_EQ(store.GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(store.GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(store.GetFloat("pi"), 3.14159274f);
    EXPECT_EQ(store.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(store.GetFloat("inf"), -std::numeric_limits<float>::infinity());
    // The default 1 tells a stored NaN from a lost entry, and isnan is needed because NaN does not
    // compare equal even to itself.
    EXPECT_TRUE(std::isnan(store.GetFloat("nan", 1)));
    EXPECT_TRUE(store.HasKey("empty"));
    // The default differs from the stored value, so an empty string that was dropped would show up
    // as "dflt".
    EXPECT_EQ(store.GetString("empty", "dflt"), "");
    EXPECT_EQ(store.GetString("nul"), withNul);
    EXPECT_EQ(store.GetString("long"), longText);
    EXPECT_EQ(store.GetString("Ünïcødé ключ"), "değer 值");
    EXPECT_EQ(store.GetString("quote'); DROP TABLE prefs; --"), "still a key");
    // A reopened store keeps its types: the int is not readable as a float.
    EXPECT_EQ(store.GetFloat("max", -1), -1);
}

TEST_F(SqliteStoreTest, WritesAfterTheLastSaveAreLost) {
    {
        SqlitePreferenceStore store(file);
        store.SetInt("saved", 1);
        store.SetInt("changed", 1);
        store.Save();
        store.SetInt("unsaved", 2);
        store.SetInt("changed", 2);
        store.DeleteKey("saved");
        EXPECT_FALSE(store.HasKey("saved"));  // reads see the latest write at once
        EXPECT_EQ(store.GetInt("changed"), 2);
    }
    SqlitePreferenceStore store(file);
    // The overwrite and the delete made after Save() went with the first store, so the file still
    // has both keys at 1.
    EXPECT_EQ(store.GetInt("saved"), 1);
    EXPECT_EQ(store.GetInt("changed"), 1);
    EXPECT_FALSE(store.HasKey("unsaved"));
}

TEST_F(SqliteStoreTest, DeletesAndWipesCommitInOrder) {
    {
        SqlitePreferenceStore store(file);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.Save();
        // The wipe has to cover entries that an earlier save committed, not just pending writes;
        // otherwise "a" and "b" would be back after the reopen.
        store.DeleteAll();
        store.SetInt("c", 3);
        store.Save();
        store.DeleteKey("c");
        store.SetString("d", "4");
        store.Save();
    }
    SqlitePreferenceStore store(file);
    auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].key, "d");
    EXPECT_EQ(store.GetString("d"), "4");
}

TEST_F(SqliteStoreTest, ManyQuickSavesLeaveTheLastOne) {
    {
        SqlitePreferenceStore store(file);
        for (int i = 1; i <= 500; ++i) {
            store.SetInt("counter", i);
            store.SetInt("k" + std::to_string(i % 7), i);
            // "k3" was last written at 248 and is written again at 255, so this delete must not
            // win over the later writes.
            if (i == 250) store.DeleteKey("k3");
            store.Save();
        }
        // Commits may still be under way here, and a failure among them would be counted only
        // later.
        store.WaitIdle();
        EXPECT_EQ(store.failedCommits(), 0);
    }
    SqlitePreferenceStore store(file);
    EXPECT_EQ(store.GetInt("counter"), 500);
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        // For k = 3, 497 % 7 is 0, so the last write is 500 itself. For k = 4, 496 % 7 is 6, which
        // gives 494, and 494 % 7 is 4. The + 7 would matter only for a negative remainder.
        int last = 500 - ((500 - k) % 7 + 7) % 7;  // the last i <= 500 with i % 7 == k
        EXPECT_EQ(store.GetInt("k" + std::to_string(k)), last);
    }
}

TEST_F(SqliteStoreTest, TheFileIsAWalDatabaseWithKeyTypeAndValue) {
    {
        SqlitePreferenceStore store(file);
        store.SetInt("i", 5);
        store.SetFloat("f", 0.5f);
        store.SetString("s", "x");
        store.Save();
    }
    sqlite3* db = nullptr;
    // Plain SQLite calls look at the file, so the check does not depend on the store reading back
    // its own format.
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    // The type column holds the store's name for the type, while typeof(value) tells how SQLite
    // really stored the value.
    ASSERT_EQ(
        sqlite3_prepare_v2(db, "SELECT key, type, typeof(value) FROM prefs ORDER BY key", -1, &s, nullptr),
        SQLITE_OK);
    std::vector<std::string> rows;
    while (sqlite3_step(s) == SQLITE_ROW) {
        std::string row;
        // The text pointer lasts only until the next step or finalize, so it is copied at once.
        // Each column adds a space, which is why the expected rows end in one.
        for (int c = 0; c < 3; ++c)
            row += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))) + " ";
        rows.push_back(row);
    }
    // A statement left open would make sqlite3_close refuse to close the connection, so both are
    // finalized before it.
    sqlite3_finalize(s);
    // WAL mode is recorded in the database file, so this new connection reports what the store had
    // set.
    ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "wal");
    sqlite3_finalize(s);
    sqlite3_close(db);
    EXPECT_EQ(rows, (std::vector<std::string>{"f float real ", "i int integer ", "s string text "}));
}

// Another process holding the write lock longer than the store waits makes one commit fail; that
// save is logged, kept, and goes to disk with the next one.
TEST_F(SqliteStoreTest, AFailedCommitIsRetriedWithTheNextSave) {
    {
        SqlitePreferenceStore store(file);
        store.SetInt("a", 1);
        store.Save();
        store.WaitIdle();

        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        // Takes the write lock at once instead of at the first write. A second connection in the
        // same process is enough, as SQLite makes connections exclude each other.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        LogCapture log;
        store.SetInt("b", 2);
        store.Save();
        // Returns once the store has given up on the lock, so the failure is already counted and
        // logged.
        store.WaitIdle();
        EXPECT_EQ(store.failedCommits(), 1);
        EXPECT_EQ(log.Count("failed", spdlog::level::err), 1) << log.Dump();
        // The lock must be gone before the next Save(), or the retry would fail as well and the
        // count would reach 2.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);

        store.Save();  // nothing new, but the failed save is tried again
        store.WaitIdle();
        // The count is a running total, so staying at 1 means that the retry succeeded.
        EXPECT_EQ(store.failedCommits(), 1);
        {
            // Opened while the first store is still alive, which proves that "b" was on disk
            // before that store closed.
            SqlitePreferenceStore reader(file);
            EXPECT_EQ(reader.GetInt("b"), 2);
        }
        store.SetInt("c", 3);
        store.Save();
    }
    SqlitePreferenceStore store(file);
    EXPECT_EQ(store.GetInt("a"), 1);
    EXPECT_EQ(store.GetInt("b"), 2);
    EXPECT_EQ(store.GetInt("c"), 3);
}

TEST_F(SqliteStoreTest, ABadFileIsSetAsideWithOneLogLine) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Begins with a file that has no SQLite header and one that has the 16-byte header, its zero
    // byte included, but no valid pages. The third is a sound database of another layout, and the
    // four damaged saves are appended below.
    std::vector<Case> cases = {
        {"text", [](auto& p) { WriteFile(p, std::string(4096, 'z')); }},
        {"sqlite header, garbage pages",
         [](auto& p) { WriteFile(p, std::string("SQLite format 3\0", 16) + std::string(8192, '\x5a')); }},
        {"someone else's table",
         [](auto& p) {
             // This database opens without an error, but its prefs table has the columns a and b
             // instead of key, type and value, so the store has to look at the layout too.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs (a, b); INSERT INTO prefs VALUES (1, 2);", nullptr, nullptr,
                          nullptr);
             sqlite3_close(db);
         }},
    };
    // Capturing by reference holds because damage names an element of a static vector, which
    // outlives the cases.
    for (const auto& damage : DamagedSaves())
        cases.push_back({damage.name, [&damage](auto& p) {
                             WriteSave(p);
                             damage.apply(p);
                         }});
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseDir;
        auto path = caseDir / "prefs.db";
        c.make(path);
        // Taken before the store opens the path, since a new database takes the place of the file.
        const std::string original = ReadFile(path);

        LogCapture log;
        {
            SqlitePreferenceStore store(path);
            EXPECT_TRUE(store.Entries().empty());
            EXPECT_TRUE(store.persistent());
            ASSERT_TRUE(store.setAsidePath().has_value());
            // Compared inside EXPECT_TRUE, so that a failure does not print kilobytes of binary
            // data.
            EXPECT_TRUE(ReadFile(*store.setAsidePath()) == original);  // nothing of the old file is lost
            EXPECT_NE(store.setAsidePath()->filename().string().find("prefs.db.corrupt-"), std::string::npos);
            store.SetInt("fresh", 1);
            store.Save();
        }
        // Together with the next check this means that the single line is the error about the
        // move; the successful save adds none.
        EXPECT_EQ(log.lines().size(), 1u) << log.Dump();
        EXPECT_EQ(log.Count("moved it to", spdlog::level::err), 1) << log.Dump();

        // The same capture goes on listening, so it is emptied to show that reopening the
        // replacement file logs nothing.
        log.Clear();
        SqlitePreferenceStore reopened(path);
        EXPECT_EQ(reopened.GetInt("fresh"), 1);
        EXPECT_FALSE(reopened.setAsidePath().has_value());
        EXPECT_TRUE(log.lines().empty()) << log.Dump();
    }
}

// Something other than a file in the file's place: named for what it is, left alone (a FIFO would
// block the first read for ever), and the run keeps its preferences in memory.
TEST_F(SqliteStoreTest, AnUnusablePathKeepsPreferencesInMemory) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* said;
    };
    const Case cases[] = {
        {"a folder", [](auto& p) { std::filesystem::create_directory(p); }, "is a folder"},
        {"a FIFO", [](auto& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "is a FIFO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseDir;
        const auto path = caseDir / "prefs.db";
        c.make(path);
        for (bool readOnly : {false, true}) {
            LogCapture log;
            SqlitePreferenceStore store(path, SqliteStoreOptions{readOnly, true});
            EXPECT_FALSE(store.persistent());
            EXPECT_NE(store.problem().find(c.said), std::string::npos) << store.problem();
            EXPECT_EQ(log.Count("kept in memory", spdlog::level::err), 1) << log.Dump();
            store.SetInt("a", 1);
            store.Save();
            store.Save();
            store.WaitIdle();
            EXPECT_EQ(store.GetInt("a"), 1);
        }
        EXPECT_EQ(std::filesystem::status(path).type(), std::filesystem::symlink_status(path).type());
        EXPECT_FALSE(std::filesystem::is_regular_file(path));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(caseDir.path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

// A folder the player may not look into: the message says so instead of calling the file missing.
TEST_F(SqliteStoreTest, AFolderItMayNotSearchIsNamedAsSuch) {
    namespace fs = std::filesystem;
    const auto inner = dir / "inner";
    fs::create_directory(inner);
    WriteSave(inner / "prefs.db");
    Unprivileged user;
    user.Own(dir.path());
    fs::permissions(inner, fs::perms::none);
    user.Run([&] {
        SqlitePreferenceStore store(inner / "prefs.db", SqliteStoreOptions{true, false});
        EXPECT_FALSE(store.persistent());
        EXPECT_NE(store.problem().find("Permission denied"), std::string::npos) << store.problem();
    });
    fs::permissions(inner, fs::perms::owner_all);
    VIMO_SKIP_IF_PRIVILEGED(user);
}

// Files the player's account may read but not write, or not read at all: nothing is moved or
// changed, what can be read is read, the run's changes stay in memory, and one line says so (not one
// per save).
TEST_F(SqliteStoreTest, AFileItMayNotReadOrWriteIsLeftAsItIsAndReadWherePossible) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        fs::perms folder, file;
        // Selects the expected content: all 301 entries with 350 coins, or an empty store where
        // "coins" answers -1.
        bool readable;
        const char* logged;
    };
    // In the rx case the file itself is writable, but nothing can be created or renamed in its
    // folder, and SQLite needs its journal files beside the database.
    const fs::perms rwx = fs::perms::owner_all, rx = fs::perms::owner_read | fs::perms::owner_exec;
    const Case cases[] = {
        {"a file of mode 000", rwx, fs::perms::none, false, "cannot open"},
        {"a read-only file", rwx, fs::perms::owner_read, true, "cannot write"},
        {"a read-only folder", rx, fs::perms::owner_read | fs::perms::owner_write, true, "cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseDir;
        const auto path = caseDir / "prefs.db";
        WriteSave(path);
        // Taken before the modes change, because a file of mode 000 could no longer be read for
        // the hash.
        const auto before = Snapshot(caseDir.path());
        Unprivileged user;
        user.Own(caseDir.path());
        fs::permissions(path, c.file);
        fs::permissions(caseDir.path(), c.folder);
        user.Run([&] {
            LogCapture log;
            {
                SqlitePreferenceStore store(path);
                EXPECT_FALSE(store.persistent());
                EXPECT_FALSE(store.setAsidePath().has_value());
                EXPECT_EQ(store.Entries().size(), c.readable ? kSaveEntries : 0u);
                EXPECT_EQ(store.GetInt("coins", -1), c.readable ? 350 : -1);
                // A thousand saves make a message per save obvious, as the log may hold one line
                // in total. The last value, 1000, must still be readable from memory.
                for (int i = 1; i <= 1000; ++i) {
                    store.SetInt("coins", i);
                    store.Save();
                }
                store.WaitIdle();
                EXPECT_EQ(store.GetInt("coins"), 1000);
            }
            EXPECT_EQ(log.lines().size(), 1u) << log.Dump();
            EXPECT_EQ(log.Count(c.logged, spdlog::level::err), 1) << log.Dump();
        });
        // The modes are put back first, because Snapshot() has to open the file, and nothing could
        // be removed from a folder without write permission.
        fs::permissions(caseDir.path(), rwx);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
        VIMO_SKIP_IF_PRIVILEGED(user);
        EXPECT_EQ(Snapshot(caseDir.path()), before);
    }
}

// Another program holding the file (here a second connection with an exclusive lock) past the busy
// timeout, so that nothing of it can be read: every value the run sees starts as a default (a new
// player's credit, an empty board). None of them may ever reach the file, not even after the lock is
// gone, or the player's real entries would be replaced by a first launch's.
TEST_F(SqliteStoreTest, AStoreLockedAtStartAndFreedLaterLeavesEveryEntryOfTheFile) {
    WriteSave(file);
    LockHolder holder(file);
    // The main file's bytes (the holder's own rollback may leave an empty -wal beside it).
    const auto before = Snapshot(dir.path()).at("prefs.db");
    {
        LogCapture log;
        SqlitePreferenceStore store(file);
        EXPECT_FALSE(store.persistent());
        EXPECT_FALSE(store.setAsidePath().has_value());
        EXPECT_EQ(log.Count("locked by another program and could not be read", spdlog::level::err), 1)
            << log.Dump();
        EXPECT_TRUE(store.SavesBlockedByLock());
        EXPECT_EQ(store.GetInt("coins", -1), -1);
        // What a first launch writes, then what the player does.
        store.SetInt("coins", 200);
        store.SetInt("new", 1);
        store.DeleteKey("key5");
        store.Save();

        holder.Release();
        store.SetInt("coins", 210);
        store.SetInt("after", 2);
        store.Save();
        store.WaitIdle();
        EXPECT_FALSE(store.persistent());
        EXPECT_TRUE(store.SavesBlockedByLock()) << "the game must go on telling the player";
        EXPECT_EQ(store.GetInt("coins"), 210);  // the run goes on with its own values
        EXPECT_EQ(log.lines().size(), 1u) << log.Dump();
    }
    EXPECT_EQ(Snapshot(dir.path()).at("prefs.db"), before);
    SqlitePreferenceStore store(file);
    EXPECT_EQ(store.Entries().size(), kSaveEntries);
    EXPECT_EQ(store.GetInt("coins"), 350);
    EXPECT_EQ(store.GetString("key5"), std::string(40, 'f'));
    EXPECT_FALSE(store.HasKey("new"));
    EXPECT_FALSE(store.HasKey("after"));
}

// A run that writes back the values it read (the game does so at every start and quit) commits
// nothing: the write-ahead log stays empty while the store is open.
TEST_F(SqliteStoreTest, WritingTheStoredValuesAgainCommitsNothing) {
    {
        SqlitePreferenceStore store(file);
        store.SetInt("i", 7);
        store.SetFloat("f", 0.5f);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("s", "text");
        store.Save();
    }
    const auto wal = std::filesystem::path(file.string() + "-wal");
    {
        SqlitePreferenceStore store(file);
        store.SetInt("i", 7);
        store.SetFloat("f", 0.5f);
        store.SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
        store.SetString("s", "text");
        store.Save();
        store.WaitIdle();
        EXPECT_EQ(std::filesystem::file_size(wal), 0u);
        // A change that differs only in its type, or in the sign of a zero, is a change.
        store.SetFloat("i", 7.0f);
        store.Save();
        store.WaitIdle();
        EXPECT_GT(std::filesystem::file_size(wal), 0u);
    }
    SqlitePreferenceStore store(file);
    EXPECT_EQ(store.GetFloat("i"), 7.0f);
    EXPECT_EQ(store.GetString("s"), "text");
}

// Another program taking the write lock in the middle of the run: the save fails with SQLite's reason,
// and quitting tries the kept batch once more without waiting the busy timeout a second time, also
// when the player's next save is already queued behind the one that waits.
TEST_F(SqliteStoreTest, AWriteLockHeldAtQuitCostsOneBusyTimeoutAndNamesTheReason) {
    for (bool secondSave : {false, true}) {
        SCOPED_TRACE(secondSave ? "a second save queued behind the first" : "one save");
        auto store = std::make_unique<SqlitePreferenceStore>(file);
        store->SetInt("a", 1);
        store->Save();
        store->WaitIdle();
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        LogCapture log;
        store->SetInt("a", 2);
        store->Save();
        const auto start = std::chrono::steady_clock::now();
        if (secondSave) {
            // The writer is inside the first commit, waiting for the lock.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            store->SetInt("a", 3);
            store->Save();
        } else {
            store->WaitIdle();
            EXPECT_NE(store->lastError().find("locked"), std::string::npos) << store->lastError();
        }
        store.reset();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The first commit waits the 2 s busy timeout; the last try at quitting, and the save queued
        // behind the first, used to wait it again each.
        EXPECT_LT(seconds, 3.5);
        EXPECT_EQ(log.Count("was lost", spdlog::level::err), 1) << log.Dump();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(SqlitePreferenceStore(file).GetInt("a"), 1);
    }
}

// A lock held through several saves: the log says so when it starts and when it ends, not once per
// save, and the store tells the game for as long as it lasts.
TEST_F(SqliteStoreTest, ALockThatFailsSeveralSavesIsSaidOnceAndShownWhileItLasts) {
    SqlitePreferenceStore store(file);
    store.SetInt("a", 1);
    store.Save();
    store.WaitIdle();
    EXPECT_FALSE(store.SavesBlockedByLock());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    LogCapture log;
    for (int i = 2; i <= 3; ++i) {
        store.SetInt("a", i);
        store.Save();
        store.WaitIdle();
        EXPECT_TRUE(store.SavesBlockedByLock());
    }
    // A save made while the writer waits for the lock, as the game saves at every merge.
    store.SetInt("a", 5);
    store.Save();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    store.SetInt("a", 6);
    store.Save();
    store.WaitIdle();
    EXPECT_EQ(store.failedCommits(), 4);
    EXPECT_EQ(log.Count("failed", spdlog::level::err), 1) << log.Dump();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    store.SetInt("a", 4);
    store.Save();
    store.WaitIdle();
    EXPECT_FALSE(store.SavesBlockedByLock());
    EXPECT_EQ(log.Count("works again after 4 failed saves"), 1) << log.Dump();
    EXPECT_EQ(log.lines().size(), 2u) << log.Dump();
    EXPECT_EQ(SqlitePreferenceStore(file).GetInt("a"), 4);
}

// ---- a full disk ----------------------------------------------------------------------------

// A small tmpfs of its own, mounted over a folder for the test (root only; skipped otherwise), and
// filled up to leave `free` bytes.
class FullDisk {
  public:
    explicit FullDisk(const std::filesystem::path& at) : at_(at) {
        std::filesystem::create_directories(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=256k") == 0;
    }
    ~FullDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    void LeaveFree(size_t bytes) {
        struct statvfs fs {};
        ASSERT_EQ(::statvfs(at_.c_str(), &fs), 0);
        const size_t available = static_cast<size_t>(fs.f_bavail) * fs.f_frsize;
        ASSERT_GE(available, bytes);
        std::ofstream fill(at_ / "fill", std::ios::binary);
        fill << std::string(available - bytes, '\0');
        fill.close();
        ASSERT_TRUE(fill) << "cannot fill the disk";
    }

  private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

// A full disk makes SQLite create the file, an empty -wal and a few bytes of -shm, and then fail.
// What the store made and could not use goes; the player's file and what others left beside it
// stay exactly as they were.
TEST_F(SqliteStoreTest, AFullDiskLeavesNothingOfTheStoresOwnBehind) {
    struct Case {
        const char* name;
        bool existingSave;
        bool staleJournal;  // an empty -wal and a -shm left by a run that was killed
        size_t freeBytes;
        bool bigWrite;  // a save larger than what is free
    };
    const Case cases[] = {
        {"no file, no space at all", false, false, 0, false},
        {"no file, room for a page or two", false, false, 8 << 10, false},
        {"no file, room to open but not to save", false, false, 48 << 10, true},
        {"a save, no space at all", true, false, 0, false},
        {"a save, room for the index only", true, false, 12 << 10, false},
        {"a save, room to open but not to save", true, false, 48 << 10, true},
        {"a save with a killed run's journal, no space", true, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder outer;
        const auto disk = outer / "disk";
        FullDisk full(disk);
        if (!full.mounted()) GTEST_SKIP() << "mounting a small tmpfs needs root";
        const auto db = disk / "prefs.db";
        if (c.existingSave) WriteSave(db);
        if (c.staleJournal) {
            WriteFile(disk / "prefs.db-wal", "");
            WriteFile(disk / "prefs.db-shm", std::string(100, 'x'));
        }
        const auto files = c.existingSave ? Snapshot(disk) : std::map<std::string, std::string>{};
        full.LeaveFree(c.freeBytes);
        {
            LogCapture log;
            SqlitePreferenceStore store(db);
            EXPECT_EQ(store.Entries().size(), c.existingSave ? kSaveEntries : 0u) << store.problem();
            store.SetInt("coins", 400);
            if (c.bigWrite) store.SetString("big", std::string(100 << 10, 'b'));
            store.Save();
            store.WaitIdle();
            EXPECT_EQ(store.GetInt("coins"), 400);
            EXPECT_FALSE(log.lines().empty()) << "the failure is said";
        }
        auto after = Snapshot(disk);
        after.erase("fill");
        // SQLite resets a stale -shm as any first connection does; the store may only not remove it.
        std::set<std::string> names;
        for (auto& [name, what] : after) names.insert(name);
        std::set<std::string> expected;
        if (c.existingSave) expected.insert("prefs.db");
        if (c.staleJournal) expected.insert({"prefs.db-wal", "prefs.db-shm"});
        EXPECT_EQ(names, expected);
        if (c.existingSave) {
            EXPECT_EQ(after["prefs.db"], files.at("prefs.db")) << "the save is untouched";
        }
    }
}

// A child process saves a stream of snapshots (every key carries the same counter) and is killed
// with SIGKILL at a random moment; the file must hold one whole snapshot. Each round continues the
// counter from what it finds, so the counter also shows that committed saves are kept.
TEST_F(SqliteStoreTest, AKilledProcessLeavesTheLastWholeSave) {
    constexpr int kKeys = 20;
    // Sets value even when it returns false, for the failure message. An empty file fails too:
    // "k0" first answers 0, but then -1 in the loop. The final count rules out extra keys. The
    // store closes on return, so none is open at the next fork.
    auto readSnapshot = [&](int& value) {
        SqlitePreferenceStore store(file);
        value = store.GetInt("k0", 0);
        for (int k = 0; k < kKeys; ++k)
            if (store.GetInt("k" + std::to_string(k), -1) != value) return false;
        return static_cast<int>(store.Entries().size()) == kKeys;
    };

    std::mt19937 rng(42);
    int last = 0;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(pipeFds[0]);
            SqlitePreferenceStore store(file);
            int start = store.GetInt("k0", 0);
            for (int i = start + 1; i < start + 1000000; ++i) {
                // All 20 keys get the same number before each Save(), so differing values in the
                // file can only come from a torn save.
                for (int k = 0; k < kKeys; ++k) store.SetInt("k" + std::to_string(k), i);
                store.Save();
                if (i == start + 1) {
                    store.WaitIdle();  // one save is surely on disk before the parent aims
                    char ready = 1;
                    if (write(pipeFds[1], &ready, 1) != 1) _exit(3);
                }
            }
            // Leaves without running the destructors and exit handlers that the child inherited
            // from the test process.
            _exit(2);  // never reached within the time the parent waits
        }
        // With this copy of the write end closed, a child that dies early ends the pipe: poll()
        // wakes up and the read gets 0 bytes, instead of waiting out the 20 seconds.
        close(pipeFds[1]);
        pollfd pfd{pipeFds[0], POLLIN, 0};
        ASSERT_EQ(poll(&pfd, 1, 20000), 1) << "the child never saved";
        char ready = 0;
        ASSERT_EQ(read(pipeFds[0], &ready, 1), 1);
        close(pipeFds[0]);
        // Waits 5 to 60 milliseconds after the first confirmed save, so the kill lands somewhere
        // in the stream of later ones.
        usleep(std::uniform_int_distribution<int>(5000, 60000)(rng));
        // SIGKILL cannot be caught, so the child has no chance to finish a commit or close its
        // database.
        kill(pid, SIGKILL);
        int status = 0;
        // Once the child is reaped, its file locks are gone too, and the file can be opened for
        // the check.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // False if the child ended by itself, with 2 after its loop or 3 when the pipe failed, in
        // which case the round proved nothing.
        ASSERT_TRUE(WIFSIGNALED(status));

        int value = 0;
        EXPECT_TRUE(readSnapshot(value)) << "a save was torn at counter " << value;
        // If the last round left 120, this child starts there and confirms 121 before it is
        // killed, so at least 121 must be found.
        EXPECT_GT(value, last);  // the round's first save at least, and nothing older than before
        last = value;
    }
}

}  // namespace
}  // namespace vimo
