#include "engine/services/SqlitePreferenceStore.h"

#include <pthread.h>
#include <sched.h>
#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/services/MemoryPreferenceStore.h"

namespace vimo {

namespace {

constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

// A prepared statement that finalizes itself.
class Statement {
  public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return rc_ == SQLITE_OK && stmt_; }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_ = SQLITE_ERROR;
};

int BindText(sqlite3_stmt* s, int index, const std::string& text) {
    return sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* s, int column) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(s, column));
    int n = sqlite3_column_bytes(s, column);
    return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc == SQLITE_OK) return true;
    error = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return false;
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
    return buf;
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, const std::string& suffix) {
    return std::filesystem::path(p.string() + suffix);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Batch

void SqlitePreferenceStore::Batch::Absorb(Batch&& newer) {
    if (newer.deleteAll) {
        *this = std::move(newer);
        return;
    }
    if (changes.empty()) {
        changes = std::move(newer.changes);
        return;
    }
    // Nodes move across: no allocation, and no key copied, while the caller holds the lock.
    while (!newer.changes.empty()) {
        auto node = newer.changes.extract(newer.changes.begin());
        auto [it, inserted, rest] = changes.insert(std::move(node));
        if (!inserted) it->second = std::move(rest.mapped());
    }
}

// ---------------------------------------------------------------------------------------------
// Opening

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path path) : path_(std::move(path)) {
    OpenDatabase();
    if (db_) writer_ = std::thread([this] { WriterLoop(); });
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& path) {
    return std::make_unique<SqlitePreferenceStore>(path);
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (writer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        writer_.join();
    }
    CloseDatabase();
}

void SqlitePreferenceStore::OpenDatabase() {
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);

    std::string error;
    OpenResult result = TryOpen(error);
    if (result == OpenResult::Ok) return;
    CloseDatabase();
    if (result == OpenResult::CannotWrite) {
        Debug::LogError("Preferences: cannot write " + path_.string() + " (" + error + "); its " +
                        std::to_string(values_.size()) +
                        " entries are read, but changes last only this run.");
        return;
    }
    values_.clear();

    auto status = std::filesystem::status(path_, ec);
    bool fileThere = !ec && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
    if (!fileThere) {
        Debug::LogError("Preferences: cannot open " + path_.string() + " (" + error +
                        "); preferences are kept in memory only this run.");
        return;
    }
    SetAside(error);
}

SqlitePreferenceStore::OpenResult SqlitePreferenceStore::TryOpen(std::string& error) {
    int rc = sqlite3_open_v2(path_.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return OpenResult::BadFile;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Another copy of the game writing the same file should make us wait a little, not fail.
    sqlite3_busy_timeout(db_, 2000);
    // Everything that can reject the file only reads it, so a file we set aside is the file as it was.
    // SQLite reads lazily: the check is the first statement that touches the file, and where a file
    // that is not a database shows itself.
    {
        Statement check(db_, "PRAGMA quick_check");
        int step = check.ok() ? sqlite3_step(check.get()) : SQLITE_ERROR;
        std::string verdict = step == SQLITE_ROW ? ColumnText(check.get(), 0) : sqlite3_errmsg(db_);
        if (verdict != "ok") {
            error = step == SQLITE_ROW ? "integrity check: " + verdict : verdict;
            return OpenResult::BadFile;
        }
    }
    bool hasTable = false;
    {
        Statement table(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
        hasTable = table.ok() && sqlite3_step(table.get()) == SQLITE_ROW;
    }
    if (hasTable && !LoadEntries(error)) return OpenResult::BadFile;
    // From here on the file has been read; what fails now is writing (a read-only file or folder).
    // An empty new file that cannot be written is no loss, so it counts as unopenable.
    OpenResult writeFailure = hasTable ? OpenResult::CannotWrite : OpenResult::BadFile;
    if (!Exec(db_, "PRAGMA journal_mode=WAL", error) || !Exec(db_, "PRAGMA synchronous=FULL", error))
        return writeFailure;
    if (!hasTable && !Exec(db_,
                           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value) "
                           "WITHOUT ROWID",
                           error))
        return writeFailure;
    return OpenResult::Ok;
}

bool SqlitePreferenceStore::LoadEntries(std::string& error) {
    Statement select(db_, "SELECT key, type, value FROM prefs");
    if (!select.ok()) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    int skipped = 0;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* s = select.get();
        std::string key = ColumnText(s, 0);
        std::string type = ColumnText(s, 1);
        int valueType = sqlite3_column_type(s, 2);
        if (type == kTypeInt && valueType == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
                values_[key] = static_cast<int32_t>(v);
                continue;
            }
        } else if (type == kTypeFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            values_[key] = static_cast<float>(sqlite3_column_double(s, 2));
            continue;
        } else if (type == kTypeFloat && valueType == SQLITE_NULL) {
            // SQLite keeps a NaN as NULL.
            values_[key] = std::numeric_limits<float>::quiet_NaN();
            continue;
        } else if (type == kTypeString && (valueType == SQLITE_TEXT || valueType == SQLITE_BLOB)) {
            values_[key] = ColumnText(s, 2);
            continue;
        }
        ++skipped;
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    if (skipped > 0)
        Debug::LogWarning("Preferences: skipped " + std::to_string(skipped) + " entries of " +
                          path_.string() + " whose type tag does not match their value.");
    return true;
}

void SqlitePreferenceStore::SetAside(const std::string& reason) {
    std::string stamp = UtcStamp();
    std::filesystem::path target = WithSuffix(path_, ".corrupt-" + stamp);
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(target, ec) && n < 1000; ++n)
        target = WithSuffix(path_, ".corrupt-" + stamp + "-" + std::to_string(n));
    std::filesystem::rename(path_, target, ec);
    if (ec) {
        Debug::LogError("Preferences: " + path_.string() + " is unreadable (" + reason +
                        ") and could not be moved (" + ec.message() +
                        "); preferences are kept in memory only this run.");
        return;
    }
    // The journal files belong to the bad file; a fresh database must not pick them up.
    for (const char* side : {"-wal", "-shm"}) {
        std::error_code sideEc;
        if (std::filesystem::exists(WithSuffix(path_, side), sideEc))
            std::filesystem::rename(WithSuffix(path_, side), WithSuffix(target, side), sideEc);
    }
    setAside_ = target;

    std::string error;
    if (TryOpen(error) == OpenResult::Ok) {
        Debug::LogError("Preferences: " + path_.string() + " is not a usable preference database (" + reason +
                        "); moved it to " + target.string() + " and started with empty preferences.");
        return;
    }
    CloseDatabase();
    values_.clear();
    Debug::LogError("Preferences: " + path_.string() + " is not a usable preference database (" + reason +
                    "); moved it to " + target.string() + ", but a new file could not be created (" + error +
                    "); preferences are kept in memory only this run.");
}

void SqlitePreferenceStore::CloseDatabase() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reads and writes (main thread)

void SqlitePreferenceStore::Put(const std::string& key, Value value) {
    pending_.changes.insert_or_assign(key, value);
    values_.insert_or_assign(key, std::move(value));
}

void SqlitePreferenceStore::SetInt(const std::string& key, int32_t value) { Put(key, value); }
void SqlitePreferenceStore::SetFloat(const std::string& key, float value) { Put(key, value); }
void SqlitePreferenceStore::SetString(const std::string& key, const std::string& value) { Put(key, value); }

int32_t SqlitePreferenceStore::GetInt(const std::string& key, int32_t defaultValue) const {
    return detail::ReadAs<int32_t>(values_, key, defaultValue);
}
float SqlitePreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    return detail::ReadAs<float>(values_, key, defaultValue);
}
std::string SqlitePreferenceStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return detail::ReadAs<std::string>(values_, key, defaultValue);
}

bool SqlitePreferenceStore::HasKey(const std::string& key) const { return values_.count(key) > 0; }

void SqlitePreferenceStore::DeleteKey(const std::string& key) {
    // A key missing from the map is missing from the file once the pending saves land.
    if (values_.erase(key) == 0) return;
    pending_.changes.insert_or_assign(key, std::nullopt);
}

void SqlitePreferenceStore::DeleteAll() {
    values_.clear();
    pending_.changes.clear();
    pending_.deleteAll = true;
}

std::vector<PreferenceStore::Entry> SqlitePreferenceStore::Entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (auto& [k, v] : values_) out.push_back({k, v});
    return out;
}

std::optional<PreferenceStore::Value> SqlitePreferenceStore::GetRaw(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void SqlitePreferenceStore::Save() {
    if (pending_.empty()) {
        // Nothing new, but a save that failed earlier gets another try.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!retryWaiting_ || queued_) return;
    }
    if (!db_) {
        if (!warnedNotPersistent_)
            Debug::LogWarning("Preferences: no database open; saved values last only until the game quits.");
        warnedNotPersistent_ = true;
        pending_ = Batch{};
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queued_)
            queued_->Absorb(std::move(pending_));
        else
            queued_ = std::move(pending_);
    }
    pending_ = Batch{};
    wake_.notify_one();
}

void SqlitePreferenceStore::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return !queued_ && !writing_; });
}

int SqlitePreferenceStore::failedCommits() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failedCommits_;
}

// ---------------------------------------------------------------------------------------------
// Writer thread

void SqlitePreferenceStore::WriterLoop() {
    // Save() wakes this thread; as a normal thread it would often be run at once on the main
    // thread's core, and Save() would return only when the commit blocks (about 0.1 ms later).
    // A batch thread never preempts the thread that wakes it.
    sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    // A batch whose commit failed; the next save is applied on top of it and both go together.
    std::optional<Batch> carry;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return queued_ || stop_; });
        if (!queued_) break;  // stopping and nothing left
        Batch batch = std::move(*queued_);
        queued_.reset();
        writing_ = true;
        lock.unlock();

        if (carry) {
            carry->Absorb(std::move(batch));
            batch = std::move(*carry);
            carry.reset();
        }
        std::string error;
        bool ok = Commit(batch, error);
        if (!ok) {
            Debug::LogError("Preferences: saving to " + path_.string() + " failed (" + error +
                            "); the values stay in memory and are written with the next save.");
            carry = std::move(batch);
        }

        batch = Batch{};  // freed before the lock is taken again: Save() may be waiting for it
        lock.lock();
        if (!ok) ++failedCommits_;
        retryWaiting_ = !ok;
        writing_ = false;
        if (!queued_) idle_.notify_all();
    }
    lock.unlock();
    if (carry) {
        std::string error;
        if (!Commit(*carry, error))
            Debug::LogError("Preferences: the last save to " + path_.string() + " was lost (" + error + ").");
    }
}

bool SqlitePreferenceStore::Commit(const Batch& batch, std::string& error) {
    if (!Exec(db_, "BEGIN IMMEDIATE", error)) return false;
    auto fail = [&](const char* what) {
        error = std::string(what) + ": " + sqlite3_errmsg(db_);
        std::string ignored;
        Exec(db_, "ROLLBACK", ignored);
        return false;
    };
    if (batch.deleteAll && !Exec(db_, "DELETE FROM prefs", error)) return fail("clear");

    Statement upsert(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
    Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.ok() || !remove.ok()) return fail("prepare");
    for (auto& [key, value] : batch.changes) {
        sqlite3_stmt* s;
        if (!value) {
            s = remove.get();
            BindText(s, 1, key);
        } else {
            s = upsert.get();
            BindText(s, 1, key);
            if (auto* i = std::get_if<int32_t>(&*value)) {
                sqlite3_bind_text(s, 2, kTypeInt, -1, SQLITE_STATIC);
                sqlite3_bind_int(s, 3, *i);
            } else if (auto* f = std::get_if<float>(&*value)) {
                sqlite3_bind_text(s, 2, kTypeFloat, -1, SQLITE_STATIC);
                sqlite3_bind_double(s, 3, *f);
            } else {
                sqlite3_bind_text(s, 2, kTypeString, -1, SQLITE_STATIC);
                BindText(s, 3, std::get<std::string>(*value));
            }
        }
        if (sqlite3_step(s) != SQLITE_DONE) return fail(value ? "write" : "delete");
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    }
    if (!Exec(db_, "COMMIT", error)) return fail("commit");
    return true;
}

}  // namespace vimo
