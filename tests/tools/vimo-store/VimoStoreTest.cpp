// Runs the built vimo-store on a temporary data folder written by the game's own store and pipeline.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "engine/services/PreferenceFile.h"
#include "engine/services/SqlitePreferenceStore.h"
#include "libs/storage/PlayerPrefsExtensions.h"
#include "tests/engine/services/LockHolder.h"

// POSIX leaves it to the program to declare environ; Run copies it to build the environment of the
// child.
extern char** environ;

namespace vimo {
namespace {

namespace fs = std::filesystem;
using X = PlayerPrefsExtensions;

// What one run of the tool left behind. The status is the exit code, 128 plus the signal number if
// a signal ended it, or -1 if it could not be started.
struct Result {
    int status = -1;
    std::string out, err;
};

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Every file of the folder with its size and a hash of its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    // Keyed by file name, so two snapshots compare equal whatever order the folder is walked in,
    // and a file added, removed or changed makes them differ. Sizes and hashes instead of raw
    // bytes keep a failed comparison readable.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string bytes = ReadFile(entry.path());
        files[entry.path().filename().string()] =
            std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>{}(bytes));
    }
    return files;
}

class VimoStore : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and test name keep tests that run at the same time in different folders;
        // remove_all clears what an earlier run with the same id may have left.
        dir = fs::temp_directory_path() / ("vimo-store-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path file() const { return PreferenceFilePath(dir); }

    // The game's side: entries written through the same store and pipeline.
    void WriteGameSave() {
        // Six entries: three with encoded keys and values, and one plain entry of each type. The
        // store goes out of scope on return, so the tool does not meet one that this process still
        // holds.
        SqlitePreferenceStore store(file());
        X::SetToPlayerPrefs(store, 350, "CreditNew");
        X::SetToPlayerPrefs(store, 0, "ScoreNew5");
        X::SetToPlayerPrefs(store, -12, "HighScoreNew4");
        store.SetInt("boardSize", 5);
        store.SetFloat("musicVolume", 0.25f);
        store.SetString("language", "tr");
        store.Save();
    }

    std::vector<PreferenceStore::Entry> Entries() {
        SqlitePreferenceStore store(file());
        return store.Entries();
    }

    Result Run(std::vector<std::string> args, std::vector<std::string> extraEnv = {}) {
        // The captured output lives in the data folder and is deleted before Run returns, so
        // snapshots taken before and after a run do not see it.
        const fs::path out = dir / "stdout.txt", err = dir / "stderr.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        std::vector<std::string> argStore = {VIMO_STORE_BINARY};
        argStore.insert(argStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        // argv points into argStore, so argStore must be complete first: a later insertion could
        // move the strings and leave the pointers dangling. envStore and envp below follow the
        // same order.
        for (auto& a : argStore) argv.push_back(a.data());
        argv.push_back(nullptr);
        // NAME=VALUE replaces NAME; a bare NAME removes it.
        std::vector<std::string> envStore;
        // Compares up to and including the equals sign, so overriding HOME does not drop HOMEDIR.
        // For a bare name find returns npos and substr keeps the whole text; that variable is
        // dropped here and not added back below.
        auto overridden = [&](std::string_view entry) {
            for (const auto& x : extraEnv) {
                const std::string name = x.substr(0, x.find('='));
                if (entry.starts_with(name + "=")) return true;
            }
            return false;
        };
        for (char** e = environ; *e; ++e)
            if (!overridden(*e)) envStore.emplace_back(*e);
        for (const auto& x : extraEnv)
            if (x.find('=') != std::string::npos) envStore.push_back(x);
        std::vector<char*> envp;
        for (auto& e : envStore) envp.push_back(e.data());
        envp.push_back(nullptr);
        pid_t pid = 0;
        Result r;
        if (posix_spawn(&pid, VIMO_STORE_BINARY, &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            // An end by signal 11 gives 139, which cannot pass for the 1 that tests expect of a
            // reported error.
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        posix_spawn_file_actions_destroy(&actions);
        r.out = ReadFile(out);
        r.err = ReadFile(err);
        fs::remove(out);
        fs::remove(err);
        return r;
    }

    std::vector<std::string> WithDir(std::vector<std::string> args) {
        // The option goes before the command, so an empty list still makes a run with a folder but
        // no command.
        args.insert(args.begin(), {"--data-dir", dir.string()});
        return args;
    }

    fs::path dir;
};

TEST_F(VimoStore, ListShowsDecodedPipelineEntriesPlainEntriesAndWhatDoesNotDecode) {
    WriteGameSave();
    {
        SqlitePreferenceStore store(file());
        // A value that lost its last cipher block, and an encoded key that no longer decodes.
        std::string cut = store.GetString(X::StoredKey("HighScoreNew4"));
        // Swapping the last twelve characters for as many others keeps the length and valid
        // Base64, so the failure comes later, at the padding. The key below loses only its end;
        // its beginning still tells it from a plain key.
        store.SetString(X::StoredKey("HighScoreNew4"), cut.substr(0, cut.size() - 12) + "AAAAAAAAAAAA");
        std::string key = X::StoredKey("Tampered");
        store.SetString(key.substr(0, key.size() - 4) + "AAA=", "x");
        store.Save();
    }
    auto r = Run(WithDir({"list"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    // Six entries from the save, one of them spoilt in place, plus the added key make seven.
    // Secure entries come first, then plain, then undecodable; within a group the order is by
    // bytes, so H comes before b.
    ASSERT_EQ(got.size(), 7u) << r.out;
    EXPECT_EQ(got[0], "secure\tCreditNew\t350");
    EXPECT_EQ(got[1], "secure\tScoreNew5\t0");
    EXPECT_EQ(got[2], "int\tboardSize\t5");
    EXPECT_EQ(got[3], "string\tlanguage\ttr");
    EXPECT_EQ(got[4], "float\tmusicVolume\t0.25");
    EXPECT_TRUE(got[5].starts_with("undecodable\tHighScoreNew4\tpadding: ")) << got[5];
    EXPECT_TRUE(got[6].starts_with("undecodable\tbQ4kWG3JW/")) << got[6];
    EXPECT_NE(got[6].find("key "), std::string::npos) << got[6];
}

TEST_F(VimoStore, GetPrintsTheValueAlone) {
    WriteGameSave();
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"get", "boardSize"}, "5\n"},
        {{"get", "musicVolume"}, "0.25\n"},
        {{"get", "language"}, "tr\n"},
        {{"get-secure", "CreditNew"}, "350\n"},
        {{"get-secure", "HighScoreNew4"}, "-12\n"},
    };
    for (const auto& [args, out] : cases) {
        SCOPED_TRACE(args[1]);
        auto r = Run(WithDir(args));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, out);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(VimoStore, SetWritesWhatTheGameReads) {
    WriteGameSave();
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"set", "boardSize", "--int", "4"},
             {"set", "musicVolume", "--float", "0.75"},
             {"set", "FirstOpen", "--string", "yes"},
             {"set-secure", "CreditNew", "--json", " 1200 "},
             {"set-secure",
              "\xC3\x9C"
              "ber",
              "--json", "\"\xE2\x82\xAC\""},
         }) {
        SCOPED_TRACE(args[1]);
        auto r = Run(WithDir(args));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
    }
    SqlitePreferenceStore store(file());
    EXPECT_EQ(store.GetInt("boardSize"), 4);
    EXPECT_EQ(store.GetFloat("musicVolume"), 0.75f);
    EXPECT_EQ(store.GetString("FirstOpen"), "yes");
    EXPECT_EQ(X::GetFromPlayerPrefs(store, "CreditNew", 0), 1200);
    // The spaces around 1200 must not reach the store: the tool's text has to equal, byte for
    // byte, what the game's serializer makes of the number.
    EXPECT_EQ(store.GetString(X::StoredKey("CreditNew")), SerializationExtensions::Serialize<int32_t>(1200));
    // The literal is split after the byte 9C because b and e are hex digits and would be read as
    // part of the escape.
    EXPECT_EQ(X::GetFromPlayerPrefs<std::string>(store,
                                                 "\xC3\x9C"
                                                 "ber",
                                                 ""),
              "\xE2\x82\xAC");
}

TEST_F(VimoStore, AnyErrorIsOneLineOnStderrAndWritesNothing) {
    WriteGameSave();
    {
        SqlitePreferenceStore store(file());
        store.SetString(X::StoredKey("ScoreNew4"), "abc");
        store.Save();
    }
    // Taken after the broken ScoreNew4 is stored, so that entry too has to survive the failing
    // commands unchanged.
    const auto before = Entries();
    // 2147483648 is one more than the largest int32_t, and 4x starts with a number but does not
    // end with it. The empty list runs the tool with a data folder and no command.
    const std::vector<std::vector<std::string>> cases = {
        {"get", "missing"},
        {"get-secure", "missing"},
        {"get-secure", "ScoreNew4"},
        {"set", "boardSize", "--int", "4x"},
        {"set", "boardSize", "--int", "2147483648"},
        {"set", "musicVolume", "--float", "loud"},
        {"set", "boardSize", "--int", "4", "--string", "4"},
        {"set", "boardSize"},
        {"set-secure", "CreditNew", "--json", "{oops"},
        {"set-secure", "CreditNew", "--json", "12.5"},
        {"set-secure", "CreditNew", "--json", "null"},
        {"set-secure", "CreditNew"},
        {"list", "extra"},
        {"--unknown", "list"},
        {},
    };
    for (const auto& args : cases) {
        std::string name;
        for (auto& a : args) name += a + " ";
        SCOPED_TRACE(name);
        auto r = Run(WithDir(args));
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.out, "");
        ASSERT_FALSE(r.err.empty());
        // The first newline is also the last character, so the message is exactly one line.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_TRUE(r.err.starts_with("vimo-store: ")) << r.err;
    }
    const auto after = Entries();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].key, before[i].key);
        EXPECT_EQ(after[i].value, before[i].value);
    }
    auto r = Run(WithDir({"get-secure", "ScoreNew4"}));
    EXPECT_NE(r.err.find("Base64"), std::string::npos) << r.err;
}

TEST_F(VimoStore, ReadingNeverCreatesOrMovesFiles) {
    const fs::path missing = dir / "nowhere";
    auto r = Run({"--data-dir", missing.string(), "list"});
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(fs::exists(missing));

    // A healthy file is read without leaving a journal or anything else behind.
    WriteGameSave();
    auto before = Snapshot(dir);
    r = Run(WithDir({"list"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Snapshot(dir), before);
}

// Damaged files, whether or not their 16-byte header survived: every command that opens the store
// says so in one line and exits 1, and the file stays where it was with the same bytes.
TEST_F(VimoStore, ADamagedFileIsReportedAndLeftAsItIs) {
    // Overwrites the bytes from `from` up to but not including `to`, clamped to the length of the
    // file, so SIZE_MAX means to the end. The fixed seed makes the same damage on each run.
    auto scramble = [](const fs::path& p, size_t from, size_t to) {
        std::string bytes = ReadFile(p);
        std::mt19937 rng(11);
        for (size_t i = from; i < std::min(to, bytes.size()); ++i) bytes[i] = static_cast<char>(rng());
        WriteFile(p, bytes);
    };
    const std::pair<const char*, std::function<void(const fs::path&)>> damages[] = {
        {"text", [](auto& p) { WriteFile(p, "this is not a database"); }},
        {"random bytes after byte 100", [&](auto& p) { scramble(p, 100, SIZE_MAX); }},
        {"a broken second page", [&](auto& p) { scramble(p, 4096, 8192); }},
        {"cut to 1000 bytes", [](auto& p) { fs::resize_file(p, 1000); }},
        {"cut to 4096 bytes", [](auto& p) { fs::resize_file(p, 4096); }},
    };
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        {
            SqlitePreferenceStore store(file());
            // 300 values of 40 characters are 12,000 bytes before any keys, so the file reaches
            // past byte 8192 and each damage above has something to hit.
            for (int i = 0; i < 300; ++i) store.SetString("key" + std::to_string(i), std::string(40, 'x'));
            store.Save();
        }
        damage(file());
        const auto before = Snapshot(dir);
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"list"}, {"get", "key1"}, {"set", "k", "--int", "1"}, {"set-secure", "k", "--json", "1"}}) {
            SCOPED_TRACE(args[0]);
            auto r = Run(WithDir(args));
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
            EXPECT_NE(r.err.find("not a usable preference database"), std::string::npos) << r.err;
            EXPECT_EQ(Snapshot(dir), before);
        }
    }
}

// The game (or anything else) holding the file with an exclusive lock: the tool waits a moment, then
// says so and leaves the file and its journal files where they are.
TEST_F(VimoStore, ALockedFileIsReportedAndLeftAsItIs) {
    WriteGameSave();
    // The holder comes before the snapshot, so whatever files the lock brings along are part of
    // the expected state.
    LockHolder holder(file());
    const auto before = Snapshot(dir);
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"list"}, {"set", "boardSize", "--int", "4"}}) {
        SCOPED_TRACE(args[0]);
        auto r = Run(WithDir(args));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_NE(r.err.find("locked"), std::string::npos) << r.err;
        EXPECT_EQ(Snapshot(dir), before);
    }
    // The lock has to go before this process reads the store itself. boardSize is still 5, so the
    // refused set to 4 left no trace.
    holder.Release();
    SqlitePreferenceStore store(file());
    EXPECT_EQ(store.GetInt("boardSize"), 5);
}

TEST_F(VimoStore, TheDefaultFolderIsTheGamesOwn) {
    // The tool is given XDG_DATA_HOME and no --data-dir, so it has to append vimo itself to find
    // this folder.
    const fs::path gameDir = dir / "xdg" / "vimo";
    fs::create_directories(gameDir);
    {
        SqlitePreferenceStore store(PreferenceFilePath(gameDir));
        X::SetToPlayerPrefs(store, 77, "CreditNew");
        store.Save();
    }
    auto r = Run({"get-secure", "CreditNew"}, {"XDG_DATA_HOME=" + (dir / "xdg").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "77\n");
}

TEST_F(VimoStore, EncodeAndDecodeRunThePipelineOnOneText) {
    auto r = Run({"encode", "\"CreditNew\""});
    EXPECT_EQ(r.status, 0);
    // The whole text is pinned, so a change in the compressed bytes, the cipher or its key shows
    // up here.
    EXPECT_EQ(r.out, "bQ4kWG3JW/dL7XZcYin2XP04OZsrWjcMOCTEdWQGQ02TdXkqn2oTUpuJ9esDfVab\n");
    r = Run({"decode", "bQ4kWG3JW/emoNKiurEOc6mtBMI4ZWEYlAwFXQwlq/swhUxuP2210A=="});
    EXPECT_EQ(r.out, "250\n");
    // Each word belongs to the stage that has to complain. The third text was encrypted properly,
    // so its Base64 error comes from the layer inside the cipher; the last one is empty and is
    // turned away before the JSON check.
    const std::pair<std::vector<std::string>, const char*> failures[] = {
        {{"decode", "abc"}, "Base64"},
        {{"decode", "AAAAAAAAAAA="}, "padding"},
        {{"decode", Crypto::Encrypt("H4sIAAAAAAAAA")}, "Base64"},
        {{"encode", "CreditNew"}, "JSON"},
        {{"encode", ""}, "encode"},
    };
    for (const auto& [args, word] : failures) {
        SCOPED_TRACE(args[1]);
        r = Run(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(word), std::string::npos) << r.err;
    }
}

TEST_F(VimoStore, ThePassPhraseNeverAppears) {
    WriteGameSave();
    auto r = Run(WithDir({"-v", "list"}));
    EXPECT_EQ((r.out + r.err).find(Crypto::KEY()), std::string::npos);
    // VIMO_ASSETS is pointed at a folder that does not exist and the bare name removes the other
    // variable. With no pass phrase to be found, list has to fail rather than show encoded entries
    // as plain ones.
    r = Run(WithDir({"list"}), {"VIMO_ASSETS=" + (dir / "no-assets").string(), "VIMO_STORAGE_PASSPHRASE"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("pass phrase"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace vimo
