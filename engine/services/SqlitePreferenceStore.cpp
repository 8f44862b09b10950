#include "engine/services/SqlitePreferenceStore.h"

#include <pthread.h>
#include <sched.h>
#include <sqlite3.h>

#include <bit>
#include <cstdio>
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

int ExecCode(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        error = message ? message : sqlite3_errstr(rc);
        rc = sqlite3_extended_errcode(db);
    }
    sqlite3_free(message);
    return rc;
}

bool Exec(sqlite3* db, const char* sql, std::string& error) { return ExecCode(db, sql, error) == SQLITE_OK; }

// The integrity check's findings as one short line for the log.
std::string OneLine(std::string text) {
    const std::string header = "*** in database main ***\n";
    if (text.starts_with(header)) text.erase(0, header.size());
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\r')
            line += "; ";
        else
            line += c;
    }
    return line.size() > 200 ? line.substr(0, 197) + "..." : line;
}

// The file as a read-only URI that SQLite reads as it lies, without its journal or shared memory.
std::string ImmutableUri(const std::filesystem::path& path) {
    std::string uri = "file:";
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    for (unsigned char c : (ec ? path : absolute).string()) {
        if (c == '%' || c == '?' || c == '#' || c <= 0x20 || c >= 0x7f) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?immutable=1";
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%S", &tm);
    return buf;
}

// What stands where a file was expected, as words for a message.
std::string KindOf(const std::filesystem::file_status& status) {
    switch (status.type()) {
        case std::filesystem::file_type::directory:
            return "a folder";
        case std::filesystem::file_type::fifo:
            return "a FIFO";
        case std::filesystem::file_type::socket:
            return "a socket";
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character:
            return "a device";
        default:
            return "not a regular file";
    }
}

std::filesystem::path WithSuffix(const std::filesystem::path& p, const std::string& suffix) {
    return std::filesystem::path(p.string() + suffix);
}

bool SameValue(const PreferenceStore::Value& a, const PreferenceStore::Value& b) {
    if (a.index() != b.index()) return false;
    if (const float* f = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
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

SqlitePreferenceStore::SqlitePreferenceStore(std::filesystem::path path, SqliteStoreOptions options)
    : path_(std::move(path)), options_(options) {
    // Another copy of the game writing the same file should make us wait a little, not fail.
    OpenDatabase(2000, false);
}

std::unique_ptr<SqlitePreferenceStore> SqlitePreferenceStore::Open(const std::filesystem::path& path) {
    return std::make_unique<SqlitePreferenceStore>(path);
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
    if (state_ == FileState::Locked && !unsaved_.empty()) {
        // One last look: the other program may have let go of the file by now.
        OpenDatabase(0, true);
        if (state_ == FileState::Locked)
            Debug::LogError("Preferences: " + path_.string() +
                            " stayed locked by another program; this run's saved changes are lost.");
    }
    if (writer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        writer_.join();
    }
    CloseDatabase();
    // A file this run made and never got a save into (a full disk from the start) holds nothing.
    if (createdFile_ && failedCommits_ > 0 && savedCommits_ == 0) RemoveCreated(createdWith_, true);
}

SqlitePreferenceStore::Outcome SqlitePreferenceStore::Classify(int rc) {
    switch (rc & 0xff) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return Outcome::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Outcome::Busy;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH:
            return Outcome::NoAccess;
        default:
            return Outcome::Failed;
    }
}

void SqlitePreferenceStore::OpenDatabase(int busyMs, bool retry) {
    std::error_code ec;
    if (!options_.readOnly && path_.has_parent_path())
        std::filesystem::create_directories(path_.parent_path(), ec);
    const std::string file = path_.string();
    const auto status = std::filesystem::status(path_, ec);
    const bool fileThere = std::filesystem::is_regular_file(status);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        // The folder cannot be looked into: say so, rather than that there is no file.
        UseFile(FileState::Unreadable, {}, "cannot look for " + file + " (" + ec.message() + ")");
        Debug::LogError("Preferences: " + problem_ + "; preferences are kept in memory only this run.");
        return;
    }
    if (std::filesystem::exists(status) && !fileThere) {
        // SQLite would wait for ever on a FIFO and reports a folder as a file it cannot open.
        UseFile(FileState::Unreadable, {}, file + " is " + KindOf(status) + ", not a preference file");
        Debug::LogError("Preferences: " + problem_ +
                        "; it is left as it is and preferences are kept in "
                        "memory only this run.");
        return;
    }

    Attempt rw;
    if (!options_.readOnly) {
        rw = TryOpen(Mode::ReadWrite, busyMs);
        if (rw.outcome == Outcome::Ok) {
            const size_t read = rw.entries.size();
            UseFile(FileState::Open, std::move(rw.entries), "");
            if (retry)
                Debug::Log("Preferences: " + file + " is free again; its " + std::to_string(read) +
                           " entries are read and this run's changes are saved to it.");
            return;
        }
        if (rw.outcome == Outcome::Damaged) return HandleDamaged(rw.error, busyMs);
    }
    Attempt ro;
    if (rw.outcome == Outcome::Busy) {
        ro = std::move(rw);
    } else if (!fileThere) {
        ro.error = options_.readOnly ? "no such file" : rw.error;
    } else {
        // Writing is refused or failed: read what can be read. A WAL file in a folder we may not write
        // cannot get its shared-memory file, but its last checkpoint can still be read as it lies.
        ro = TryOpen(Mode::ReadOnly, busyMs);
        if (ro.outcome == Outcome::NoAccess || ro.outcome == Outcome::Failed) {
            Attempt immutable = TryOpen(Mode::Immutable, busyMs);
            if (immutable.outcome == Outcome::Ok) ro = std::move(immutable);
        }
        if (ro.outcome == Outcome::Damaged) return HandleDamaged(ro.error, busyMs);
    }

    if (ro.outcome == Outcome::Ok) {
        const size_t read = ro.entries.size();
        if (options_.readOnly) return UseFile(FileState::ReadOnly, std::move(ro.entries), "");
        UseFile(FileState::ReadOnly, std::move(ro.entries), "cannot write " + file + " (" + rw.error + ")");
        Debug::LogError("Preferences: " + problem_ + "; its " + std::to_string(read) +
                        " entries are read, but this run's changes are kept in memory only and lost when "
                        "the game quits.");
        return;
    }
    if (ro.outcome == Outcome::Busy && !ro.read && !retry) {
        // Nothing of the file is known, so every value of this run starts from its default. Writing
        // any of them later, even after the lock is gone, would put a first-launch credit, score or
        // board over the player's own: the run stays in memory and the file is never written.
        UseFile(FileState::Unreadable, {},
                file + " is locked by another program and could not be read (" + ro.error + ")");
        lockedOut_ = true;
        Debug::LogError("Preferences: " + problem_ +
                        "; this run starts from defaults and saves nothing, so the entries in the file "
                        "stay as they are.");
        return;
    }
    if (ro.outcome == Outcome::Busy) {
        const size_t read = ro.entries.size();
        UseFile(FileState::Locked, std::move(ro.entries),
                file + " is locked by another program (" + ro.error + ")");
        if (!retry)
            Debug::LogError(
                "Preferences: " + problem_ + "; " + std::to_string(read) +
                " entries could be read. This run's changes are kept in memory and saved once the "
                "file is free; they are lost if it stays locked until the game quits.");
        return;
    }
    const std::string reason = fileThere || rw.error.empty() ? ro.error : rw.error;
    UseFile(FileState::Unreadable, {},
            "cannot " + std::string(options_.readOnly ? "read " : "open ") + file + " (" + reason + ")");
    Debug::LogError("Preferences: " + problem_ +
                    "; the file is left as it is and preferences are kept in memory only this run.");
}

void SqlitePreferenceStore::HandleDamaged(const std::string& reason, int busyMs) {
    const std::string file = path_.string();
    const std::string what = file + " is not a usable preference database (" + reason + ")";
    std::filesystem::path target;
    if (options_.readOnly || !options_.setAsideDamagedFile) {
        UseFile(FileState::Damaged, {}, what + "; left as it is");
        Debug::LogError("Preferences: " + problem_ + ", and preferences are kept in memory only this run.");
        return;
    }
    if (!SetAside(reason, target)) return;
    Attempt fresh = TryOpen(Mode::ReadWrite, busyMs);
    if (fresh.outcome == Outcome::Ok) {
        UseFile(FileState::Open, {}, "");
        Debug::LogError("Preferences: " + what + "; moved it to " + target.string() +
                        " and started with empty preferences.");
        return;
    }
    UseFile(FileState::Unreadable, {},
            what + "; moved it to " + target.string() + ", but a new file could not be created (" +
                fresh.error + ")");
    Debug::LogError("Preferences: " + problem_ + "; preferences are kept in memory only this run.");
}

SqlitePreferenceStore::Sidecars SqlitePreferenceStore::Present() const {
    std::error_code ec;
    Sidecars s;
    s.main = std::filesystem::exists(path_, ec);
    s.wal = std::filesystem::exists(WithSuffix(path_, "-wal"), ec);
    s.shm = std::filesystem::exists(WithSuffix(path_, "-shm"), ec);
    return s;
}

void SqlitePreferenceStore::RemoveCreated(const Sidecars& before, bool withMain) {
    std::error_code ec;
    const auto wal = WithSuffix(path_, "-wal");
    const auto shm = WithSuffix(path_, "-shm");
    withMain = withMain && !before.main;
    if (withMain) std::filesystem::remove(path_, ec);
    if (!before.wal && std::filesystem::exists(wal, ec) &&
        (withMain || std::filesystem::file_size(wal, ec) == 0))
        std::filesystem::remove(wal, ec);
    // Without its -wal the shared-memory index describes nothing.
    if (!before.shm && !std::filesystem::exists(wal, ec)) std::filesystem::remove(shm, ec);
}

SqlitePreferenceStore::Attempt SqlitePreferenceStore::TryOpen(Mode mode, int busyMs) {
    Attempt a;
    std::string name = path_.string();
    const Sidecars before = mode == Mode::ReadWrite ? Present() : Sidecars{true, true, true};
    int flags = SQLITE_OPEN_FULLMUTEX;
    if (mode == Mode::ReadWrite) {
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    } else {
        flags |= SQLITE_OPEN_READONLY;
        // A read-only connection to a WAL file creates its -wal and -shm files when it can, and cannot
        // remove them afterwards. Without any journal file the last writer closed cleanly and the file
        // alone is the whole database, which can then be read as it lies, creating nothing.
        std::error_code ec;
        bool journal = false;
        for (const char* side : {"-wal", "-shm", "-journal"})
            journal = journal || std::filesystem::exists(WithSuffix(path_, side), ec);
        if (!journal) mode = Mode::Immutable;
        if (mode == Mode::Immutable) {
            flags |= SQLITE_OPEN_URI;
            name = ImmutableUri(path_);
        }
    }
    CloseDatabase();
    int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
    auto fail = [&](int code, std::string error) {
        a.outcome = Classify(code);
        a.error = std::move(error);
        CloseDatabase();
        // A lock means another program is at work on these files; anything else (a full disk, above
        // all) leaves nothing of ours behind. A file that was not there holds nothing of the player's.
        if (mode == Mode::ReadWrite && a.outcome != Outcome::Busy) RemoveCreated(before, true);
        return std::move(a);
    };
    if (rc != SQLITE_OK) return fail(rc, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyMs);
    // SQLite opens a file it may not write for reading without a word; saves would then fail one by one.
    if (mode == Mode::ReadWrite && sqlite3_db_readonly(db_, "main") == 1)
        return fail(SQLITE_READONLY, "the file is read-only");
    // Everything that can reject the file only reads it, so a file we set aside is the file as it was.
    // SQLite reads lazily: the check is the first statement that touches the file, and where a file
    // that is not a database shows itself.
    {
        Statement check(db_, "PRAGMA quick_check");
        int step = check.ok() ? sqlite3_step(check.get()) : sqlite3_errcode(db_);
        if (step != SQLITE_ROW) return fail(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
        std::string verdict = ColumnText(check.get(), 0);
        if (verdict != "ok") {
            a.outcome = Outcome::Damaged;
            a.error = "integrity check: " + OneLine(verdict);
            CloseDatabase();
            return a;
        }
    }
    bool hasTable = false;
    {
        Statement table(db_, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
        int step = table.ok() ? sqlite3_step(table.get()) : sqlite3_errcode(db_);
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return fail(sqlite3_extended_errcode(db_), sqlite3_errmsg(db_));
        hasTable = step == SQLITE_ROW;
    }
    if (hasTable) {
        std::string error;
        rc = LoadEntries(a.entries, error);
        // A "prefs" table without our columns is someone else's database.
        if (rc == SQLITE_ERROR) rc = SQLITE_CORRUPT;
        if (rc != SQLITE_OK) return fail(rc, error);
    }
    a.read = true;
    if (mode != Mode::ReadWrite) {
        CloseDatabase();
        a.outcome = Outcome::Ok;
        return a;
    }
    // From here on the file has been read; what fails now is writing. The entries read stay with the
    // attempt, so that a lock met here still leaves them readable.
    std::string error;
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL"})
        if ((rc = ExecCode(db_, sql, error)) != SQLITE_OK) return fail(rc, error);
    if (!hasTable && (rc = ExecCode(db_,
                                    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, "
                                    "value) WITHOUT ROWID",
                                    error)) != SQLITE_OK)
        return fail(rc, error);
    a.outcome = Outcome::Ok;
    createdFile_ = !before.main;
    createdWith_ = before;
    return a;
}

int SqlitePreferenceStore::LoadEntries(ValueMap& into, std::string& error) {
    Statement select(db_, "SELECT key, type, value FROM prefs");
    if (!select.ok()) {
        error = sqlite3_errmsg(db_);
        return sqlite3_extended_errcode(db_);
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
                into[key] = static_cast<int32_t>(v);
                continue;
            }
        } else if (type == kTypeFloat && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
            into[key] = static_cast<float>(sqlite3_column_double(s, 2));
            continue;
        } else if (type == kTypeFloat && valueType == SQLITE_NULL) {
            // SQLite keeps a NaN as NULL.
            into[key] = std::numeric_limits<float>::quiet_NaN();
            continue;
        } else if (type == kTypeString && (valueType == SQLITE_TEXT || valueType == SQLITE_BLOB)) {
            into[key] = ColumnText(s, 2);
            continue;
        }
        ++skipped;
    }
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        return sqlite3_extended_errcode(db_);
    }
    if (skipped > 0)
        Debug::LogWarning("Preferences: skipped " + std::to_string(skipped) + " entries of " +
                          path_.string() + " whose type tag does not match their value.");
    return SQLITE_OK;
}

bool SqlitePreferenceStore::SetAside(const std::string& reason, std::filesystem::path& target) {
    std::string stamp = UtcStamp();
    target = WithSuffix(path_, ".corrupt-" + stamp);
    std::error_code ec;
    for (int n = 1; std::filesystem::exists(target, ec) && n < 1000; ++n)
        target = WithSuffix(path_, ".corrupt-" + stamp + "-" + std::to_string(n));
    std::filesystem::rename(path_, target, ec);
    if (ec) {
        UseFile(FileState::Damaged, {},
                path_.string() + " is not a usable preference database (" + reason +
                    ") and could not be moved (" + ec.message() + ")");
        Debug::LogError("Preferences: " + problem_ + "; preferences are kept in memory only this run.");
        return false;
    }
    // The journal files belong to the bad file; a fresh database must not pick them up.
    for (const char* side : {"-wal", "-shm"}) {
        std::error_code sideEc;
        if (std::filesystem::exists(WithSuffix(path_, side), sideEc))
            std::filesystem::rename(WithSuffix(path_, side), WithSuffix(target, side), sideEc);
    }
    setAside_ = target;
    return true;
}

void SqlitePreferenceStore::UseFile(FileState state, ValueMap entries, std::string problem) {
    state_ = state;
    problem_ = std::move(problem);
    values_ = std::move(entries);
    // This run's saved changes come after whatever the file held.
    if (unsaved_.deleteAll) values_.clear();
    for (auto& [key, value] : unsaved_.changes) {
        if (value)
            values_.insert_or_assign(key, *value);
        else
            values_.erase(key);
    }
    // Changes not saved yet apply the same way and stay pending.
    if (pending_.deleteAll) values_.clear();
    for (auto& [key, value] : pending_.changes) {
        if (value)
            values_.insert_or_assign(key, *value);
        else
            values_.erase(key);
    }
    if (state_ != FileState::Open) return;
    if (!unsaved_.empty()) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (queued_)
            queued_->Absorb(std::move(unsaved_));
        else
            queued_ = std::move(unsaved_);
        unsaved_ = Batch{};
    }
    StartWriter();
    wake_.notify_one();
}

void SqlitePreferenceStore::StartWriter() {
    if (!writer_.joinable()) writer_ = std::thread([this] { WriterLoop(); });
}

void SqlitePreferenceStore::CloseDatabase() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reads and writes (main thread)

void SqlitePreferenceStore::Put(const std::string& key, Value value) {
    // The game writes its values back whether they changed or not; an equal value (bit for bit, so a
    // NaN equals itself and 0 is not -0) costs no commit.
    if (auto it = values_.find(key); it != values_.end() && SameValue(it->second, value)) return;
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
    // A key missing from the map is missing from the file once the pending saves land; a locked
    // file has not been read yet and may still hold it.
    if (values_.erase(key) == 0 && state_ != FileState::Locked) return;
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
    if (state_ == FileState::Locked) {
        // Keep every change of the run and see whether the file is free now, without waiting for it.
        unsaved_.Absorb(std::move(pending_));
        pending_ = Batch{};
        OpenDatabase(0, true);
        return;
    }
    if (state_ != FileState::Open) {
        // Said once when the store was opened; the values stay in memory.
        pending_ = Batch{};
        return;
    }
    if (pending_.empty()) {
        // Nothing new, but a save that failed earlier gets another try.
        std::lock_guard<std::mutex> lock(mutex_);
        if (!retryWaiting_ || queued_) return;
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

std::string SqlitePreferenceStore::lastError() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastError_;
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
        if (stop_ && carry) {
            // Quitting behind a commit that already waited the whole busy timeout: the save queued
            // behind it joins it for the one last try below instead of waiting the timeout again.
            carry->Absorb(std::move(*queued_));
            queued_.reset();
            break;
        }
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
        int code = SQLITE_OK;
        bool ok = Commit(batch, error, code);
        const bool failedBefore = failedInARow_ > 0;
        if (!ok) {
            // A lock or a full disk fails every save until it goes: said when it starts and when it ends.
            if (!failedBefore)
                Debug::LogError("Preferences: saving to " + path_.string() + " failed (" + error +
                                "); the values stay in memory and are written with the next save.");
            carry = std::move(batch);
            ++failedInARow_;
        } else if (failedBefore) {
            ++savedCommits_;
            Debug::Log("Preferences: saving to " + path_.string() + " works again after " +
                       std::to_string(failedInARow_) +
                       (failedInARow_ == 1 ? " failed save." : " failed saves."));
            failedInARow_ = 0;
        } else {
            ++savedCommits_;
        }
        commitLocked_.store(!ok && Classify(code) == Outcome::Busy, std::memory_order_relaxed);

        batch = Batch{};  // freed before the lock is taken again: Save() may be waiting for it
        lock.lock();
        if (!ok) {
            ++failedCommits_;
            lastError_ = error;
        }
        retryWaiting_ = !ok;
        writing_ = false;
        if (!queued_) idle_.notify_all();
    }
    lock.unlock();
    if (carry) {
        // This batch has already waited the whole busy timeout once; quitting does not wait again.
        sqlite3_busy_timeout(db_, 0);
        std::string error;
        int code = SQLITE_OK;
        if (Commit(*carry, error, code))
            ++savedCommits_;
        else
            Debug::LogError("Preferences: the last save to " + path_.string() + " was lost (" + error + ").");
    }
    // WaitIdle() may be waiting for the save absorbed above.
    lock.lock();
    writing_ = false;
    idle_.notify_all();
}

bool SqlitePreferenceStore::Commit(const Batch& batch, std::string& error, int& code) {
    if ((code = ExecCode(db_, "BEGIN IMMEDIATE", error)) != SQLITE_OK) return false;
    auto fail = [&](const char* what) {
        code = sqlite3_extended_errcode(db_);
        error = std::string(what) + ": " + sqlite3_errmsg(db_);
        std::string ignored;
        Exec(db_, "ROLLBACK", ignored);
        return false;
    };
    if (batch.deleteAll && (code = ExecCode(db_, "DELETE FROM prefs", error)) != SQLITE_OK)
        return fail("clear");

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
    if ((code = ExecCode(db_, "COMMIT", error)) != SQLITE_OK) return fail("commit");
    return true;
}

}  // namespace vimo
