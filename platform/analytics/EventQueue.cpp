/*
 * Keeps events in a SQLite table so that they outlast the process, and hands them back oldest
 * first for upload. Open() yields a queue only after Prepare() has set up the tables, the
 * installation id and the four prepared statements, so the public methods use those statements
 * without checking them. Reading and deleting are separate steps: rows from Oldest() stay stored
 * until their ids are passed to Remove(). Failures come back as return values, with the text in
 * lastError_.
 */
#include "platform/analytics/EventQueue.h"

#include <sqlite3.h>

#include <random>
#include <system_error>

#include <fmt/format.h>

namespace vimo::platform {

// Owns the prepared statements. Each starts null and finalizing null does nothing, so a Prepare()
// that stops halfway still cleans up correctly.
struct EventQueue::Statements {
    sqlite3_stmt* append = nullptr;
    sqlite3_stmt* oldest = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* count = nullptr;
    ~Statements() {
        for (sqlite3_stmt* s : {append, oldest, remove, count}) sqlite3_finalize(s);
    }
};

namespace {
// Four 32-bit draws, each padded to eight hex digits, give a fixed 32 characters: a draw of 42
// becomes "0000002a".
std::string NewInstallationId() {
    std::random_device rd;
    std::uniform_int_distribution<uint32_t> any;
    return fmt::format("{:08x}{:08x}{:08x}{:08x}", any(rd), any(rd), any(rd), any(rd));
}

sqlite3* OpenFile(const std::filesystem::path& file, std::string* error) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still yields a handle that holds the message and has to be closed;
        // without one, the text comes from the result code alone.
        if (error) *error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close(db);
        return nullptr;
    }
    // A lock held by another connection is waited for up to 200 ms before the call fails as busy,
    // which bounds how long the calling thread can stall.
    sqlite3_busy_timeout(db, 200);
    return db;
}
}  // namespace

// Judge success by the returned pointer: `error` may still hold the first attempt's message when
// the second one succeeds.
std::unique_ptr<EventQueue> EventQueue::Open(const std::filesystem::path& file, std::string* error) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string why;
        int code = SQLITE_CANTOPEN;
        if (sqlite3* db = OpenFile(file, &why)) {
            std::unique_ptr<EventQueue> q(new EventQueue(db));
            if (q->Prepare(&why)) return q;
            // The code has to be read while `q` still holds the connection open. `q` is destroyed
            // at the end of this block, so the file is closed before it is renamed below. The mask
            // reduces an extended code to its primary one, for example 267 to 11 (SQLITE_CORRUPT).
            code = sqlite3_errcode(db) & 0xff;
        }
        if (error) *error = why;
        // Only a file that is no database (or a damaged one) is set aside for a look and started
        // again; a busy or unwritable file is left alone, its events wait for a later start.
        if (attempt > 0 || (code != SQLITE_NOTADB && code != SQLITE_CORRUPT)) break;
        auto aside = file;
        aside += ".broken";
        std::filesystem::rename(file, aside, ec);
        // The side files belong to the database just moved away; they must not be left beside the
        // new file that takes over its name.
        for (const char* side : {"-wal", "-shm"}) {
            auto f = file;
            f += side;
            std::filesystem::remove(f, ec);
        }
    }
    return nullptr;
}

EventQueue::EventQueue(sqlite3* db) : db_(db) {}

// The statements go first, because sqlite3_close refuses a connection that still has unfinalized
// ones.
EventQueue::~EventQueue() {
    st_.reset();
    sqlite3_close(db_);
}

bool EventQueue::Exec(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    lastError_ = message ? message : sqlite3_errmsg(db_);
    sqlite3_free(message);
    return false;
}

bool EventQueue::Prepare(std::string* error) {
    auto fail = [&] {
        if (error) *error = lastError_.empty() ? sqlite3_errmsg(db_) : lastError_;
        return false;
    };
    // WAL with NORMAL: a commit is in the log file before the call returns (so a killed process
    // keeps it) without waiting for the disk.
    if (!Exec("PRAGMA journal_mode=WAL") || !Exec("PRAGMA synchronous=NORMAL") ||
        !Exec(
            "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY AUTOINCREMENT, body TEXT NOT NULL)") ||
        !Exec("CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"))
        return fail();
    {
        sqlite3_stmt* read = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT value FROM meta WHERE key = 'installation'", -1, &read,
                               nullptr) != SQLITE_OK)
            return fail();
        if (sqlite3_step(read) == SQLITE_ROW)
            installationId_ = reinterpret_cast<const char*>(sqlite3_column_text(read, 0));
        sqlite3_finalize(read);
    }
    // Empty means that no id is stored yet, as in a new file. The member is set only after the
    // insert succeeds, so an id that was not saved is not used. The id is made of hex digits, so
    // it can be joined into the SQL without quoting.
    if (installationId_.empty()) {
        const std::string id = NewInstallationId();
        const std::string sql =
            "INSERT OR REPLACE INTO meta (key, value) VALUES ('installation', '" + id + "')";
        if (!Exec(sql.c_str())) return fail();
        installationId_ = id;
    }
    st_ = std::make_unique<Statements>();
    if (sqlite3_prepare_v2(db_, "INSERT INTO events (body) VALUES (?)", -1, &st_->append, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT id, body FROM events ORDER BY id LIMIT ?", -1, &st_->oldest,
                           nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "DELETE FROM events WHERE id = ?", -1, &st_->remove, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db_, "SELECT count(*) FROM events", -1, &st_->count, nullptr) != SQLITE_OK)
        return fail();
    return true;
}

bool EventQueue::Append(std::string_view body) {
    sqlite3_stmt* s = st_->append;
    sqlite3_bind_text(s, 1, body.data(), static_cast<int>(body.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    // The reset makes the shared statement ready for the next call; `rc` keeps the outcome of the
    // step.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc == SQLITE_DONE) return true;
    lastError_ = sqlite3_errmsg(db_);
    return false;
}

std::vector<EventQueue::Row> EventQueue::Oldest(size_t limit) {
    std::vector<Row> rows;
    sqlite3_stmt* s = st_->oldest;
    sqlite3_bind_int64(s, 1, static_cast<sqlite3_int64>(limit));
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
        rows.push_back(
            {sqlite3_column_int64(s, 0), std::string(text ? text : "", sqlite3_column_bytes(s, 1))});
    }
    // A read that fails midway still returns the rows collected so far; the error shows only in
    // lastError_.
    if (rc != SQLITE_DONE) lastError_ = sqlite3_errmsg(db_);
    sqlite3_reset(s);
    return rows;
}

// All or nothing: one failed delete rolls back the earlier ones. An id that is no longer in the
// table counts as removed, since a delete that matches no row still ends in SQLITE_DONE.
bool EventQueue::Remove(const std::vector<int64_t>& ids) {
    if (ids.empty()) return true;
    if (!Exec("BEGIN")) return false;
    sqlite3_stmt* s = st_->remove;
    for (int64_t id : ids) {
        sqlite3_bind_int64(s, 1, id);
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        if (rc != SQLITE_DONE) {
            lastError_ = sqlite3_errmsg(db_);
            Exec("ROLLBACK");
            return false;
        }
    }
    return Exec("COMMIT");
}

// Gives -1 when the count cannot be read, so callers have to allow for a negative result.
int64_t EventQueue::Count() {
    sqlite3_stmt* s = st_->count;
    int64_t n = -1;
    if (sqlite3_step(s) == SQLITE_ROW) n = sqlite3_column_int64(s, 0);
    sqlite3_reset(s);
    return n;
}

}  // namespace vimo::platform
