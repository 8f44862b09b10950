// The rows of a preference file as anything that can write the file leaves them: keys, type tags
// and values of any SQLite type, including ones the game never writes. The input is cut into rows
// (a selector byte picks the value's type; texts end at a NUL byte). The store reads the file as
// the save inspector does, read-only; every entry it gives must carry a value of its tag's type,
// and a row whose tag and value disagree is skipped rather than read as something else.
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/services/SqlitePreferenceStore.h"

namespace {

struct Reader {
    std::string_view in;
    bool empty() const { return in.empty(); }
    uint8_t Byte() {
        if (in.empty()) return 0;
        uint8_t b = static_cast<uint8_t>(in.front());
        in.remove_prefix(1);
        return b;
    }
    std::string Text() {
        size_t end = in.find('\0');
        std::string out(in.substr(0, end));
        in.remove_prefix(end == std::string_view::npos ? in.size() : end + 1);
        return out;
    }
    template <class T>
    T Raw() {
        T v{};
        const size_t n = std::min(sizeof v, in.size());
        std::memcpy(&v, in.data(), n);
        in.remove_prefix(n);
        return v;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vimo::Logger()->set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // In memory where the system offers it: the file is made again for every input.
    static const std::filesystem::path file =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("vimo-store-fuzz-" + std::to_string(getpid()) + ".db");
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) std::abort();
    // The rows are written as one transaction without syncing: how they got there does not matter.
    sqlite3_exec(db, "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(
        db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3)", -1, &insert, nullptr);
    Reader r{std::string_view(reinterpret_cast<const char*>(data), size)};
    static const char* const kTags[] = {"int", "float", "string"};
    for (int row = 0; row < 64 && !r.empty(); ++row) {
        const uint8_t pick = r.Byte();
        const std::string key = r.Text();
        const std::string tag = pick & 0x80 ? r.Text() : kTags[(pick >> 4) % 3];
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, tag.data(), static_cast<int>(tag.size()), SQLITE_TRANSIENT);
        switch (pick % 5) {
            case 0:
                sqlite3_bind_int64(insert, 3, r.Raw<int64_t>());
                break;
            case 1:
                sqlite3_bind_double(insert, 3, r.Raw<double>());
                break;
            case 2: {
                const std::string t = r.Text();
                sqlite3_bind_text(insert, 3, t.data(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
                break;
            }
            case 3: {
                const std::string b = r.Text();
                sqlite3_bind_blob(insert, 3, b.data(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default:
                sqlite3_bind_null(insert, 3);
                break;
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The tag each key was stored with, as SQLite holds it now.
    std::map<std::string, std::string> tags;
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, type FROM prefs", -1, &select, nullptr);
    auto column = [&](int i) {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(select, i));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(select, i))) : std::string();
    };
    while (sqlite3_step(select) == SQLITE_ROW) tags[column(0)] = column(1);
    sqlite3_finalize(select);
    sqlite3_close(db);

    vimo::SqlitePreferenceStore store(file, vimo::SqliteStoreOptions{true, false});
    for (const auto& e : store.Entries()) {
        auto it = tags.find(e.key);
        if (it == tags.end()) std::abort();
        const char* expected = std::holds_alternative<int32_t>(e.value) ? "int"
                               : std::holds_alternative<float>(e.value) ? "float"
                                                                        : "string";
        if (it->second != expected) std::abort();
    }
    return 0;
}
