#pragma once
// Preferences kept in an SQLite file. Reads and writes go to an in-memory map; Save() hands the
// entries changed since the last save to a writer thread, which commits them in one transaction
// (WAL journal, synchronous=FULL), so a crash or a kill leaves either the previous or the new save,
// never half of one. Save() returns at once: the game saves after every merge and must not wait
// for the disk. A save that is still waiting when the next one arrives is merged with it.
//
// Only a file that SQLite itself calls damaged (not a database, corrupt, a failed integrity check,
// or a "prefs" table of another shape) is renamed to "<file>.corrupt-<UTC time>" with its journal
// files, and the store starts empty. A file the store merely cannot use as it wants is left exactly
// as it is:
//   - writing refused (a read-only file or folder): the entries are read, this run's changes stay in
//     memory;
//   - locked by another program past the busy timeout before anything could be read: the run starts
//     empty and stays in memory to its end; the file is never written, even once it is free, because
//     every value of this run began as a default and would replace the player's own;
//   - locked for writing only, with the entries read: this run's changes are kept and tried again at
//     each Save(); once the file is free its entries are read again, the changes go on top and are
//     saved;
//   - a folder, FIFO or other non-file in its place: left alone, in memory only;
//   - not readable at all (permissions, I/O errors): the run starts empty, in memory only.
// Each of these is one log line at start saying what is wrong and what the player loses if it stays
// so; saves add no line of their own. A commit that fails in the run (another program's write lock,
// a full disk) is said when the failures start and when a save gets through again, not per save.
// SavesBlockedByLock() tells the game while a lock keeps this run's saves from the file.
//
// What SQLite creates and cannot use on a full disk (the file itself, an empty -wal, a few bytes of
// -shm) is removed again; a file that was there before, and a -wal holding frames, never are.
//
// All calls except WaitIdle() come from one thread (the game's main thread).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/services/PreferenceStore.h"

struct sqlite3;

namespace vimo {

struct SqliteStoreOptions {
    // Opens the file for reading only and never creates, moves or writes anything (the save
    // inspector); a missing file is a problem then, not an empty store.
    bool readOnly = false;
    // Whether a damaged file is set aside for a fresh one (the game) or left where it is.
    bool setAsideDamagedFile = true;
};

class SqlitePreferenceStore : public PreferenceStore {
  public:
    // How the file could be used.
    enum class FileState {
        Open,        // read, and saves go to it
        ReadOnly,    // read; saves stay in memory (writing refused, or opened read-only on purpose)
        Locked,      // held by another program; retried at each Save()
        Unreadable,  // could not be read at all; in memory only
        Damaged,     // damaged and left where it is (setAsideDamagedFile off); in memory only
    };

    // Opens (or creates) the file and loads every entry. Never throws: on failure the store works
    // in memory and says so in the log.
    explicit SqlitePreferenceStore(std::filesystem::path path, SqliteStoreOptions options = {});
    static std::unique_ptr<SqlitePreferenceStore> Open(const std::filesystem::path& path);
    // Waits for the last save to be committed.
    ~SqlitePreferenceStore() override;
    SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
    SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

    void SetInt(const std::string& key, int32_t value) override;
    void SetFloat(const std::string& key, float value) override;
    void SetString(const std::string& key, const std::string& value) override;
    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    bool HasKey(const std::string& key) const override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    void Save() override;
    std::vector<Entry> Entries() const override;
    std::optional<Value> GetRaw(const std::string& key) const override;
    // Locked now (saves wait for the file), or locked at start before anything could be read (this
    // run never writes the file).
    // Also true while commits fail because another program holds the write lock.
    bool SavesBlockedByLock() const override {
        return state_ == FileState::Locked || lockedOut_ || commitLocked_.load(std::memory_order_relaxed);
    }

    // Blocks until every save handed over so far is committed (or has failed and been logged).
    void WaitIdle();
    void Flush() { WaitIdle(); }

    const std::filesystem::path& path() const { return path_; }
    // True while saves reach the file; otherwise they only keep the values in memory.
    bool persistent() const { return state_ == FileState::Open; }
    FileState state() const { return state_; }
    // What keeps the file from being used fully, as one line; empty when nothing does (also for a
    // file opened read-only on purpose and read whole).
    const std::string& problem() const { return problem_; }
    // Where a bad file was moved at start-up, if one was.
    const std::optional<std::filesystem::path>& setAsidePath() const { return setAside_; }
    // Saves whose commit failed so far (a full disk, a file removed under us); they are retried with
    // the next save.
    int failedCommits() const;
    // Why the last failed commit failed, as SQLite put it; empty before any failure.
    std::string lastError() const;

  private:
    // What one save changes: entries to write (a value) or to delete (none), after an optional wipe.
    struct Batch {
        bool deleteAll = false;
        std::map<std::string, std::optional<Value>, std::less<>> changes;
        bool empty() const { return !deleteAll && changes.empty(); }
        // Applies `newer` on top of this batch, as if both had been committed in order.
        void Absorb(Batch&& newer);
    };

    enum class Mode { ReadWrite, ReadOnly, Immutable };
    // What one way of opening found: the file whole, a damaged file, a lock held by someone else, a
    // refusal (permissions, read-only), or another failure (I/O).
    enum class Outcome { Ok, Damaged, Busy, NoAccess, Failed };
    using ValueMap = std::map<std::string, Value, std::less<>>;
    struct Attempt {
        Outcome outcome = Outcome::Failed;
        std::string error;
        ValueMap entries;
        bool read = false;  // the entries are the file's (a lock may still stop the writing)
    };

    // Opens the file as well as it can and settles state_, values_ and the log line; `busyMs` is how
    // long to wait for another program's lock.
    void OpenDatabase(int busyMs, bool retry);
    Attempt TryOpen(Mode mode, int busyMs);
    // Which of the file and its WAL and shared-memory files are there.
    struct Sidecars {
        bool main = false, wal = false, shm = false;
    };
    Sidecars Present() const;
    // Removes what SQLite made for us and we could not use (a full disk leaves an empty -wal, a few
    // bytes of -shm, or a file without a table): only files that were not there in `before`, and
    // never a -wal that holds frames unless the file it belongs to goes too (`withMain`, for a file
    // this run created and never got a save into).
    void RemoveCreated(const Sidecars& before, bool withMain);
    static Outcome Classify(int rc);
    int LoadEntries(ValueMap& into, std::string& error);
    void HandleDamaged(const std::string& reason, int busyMs);
    bool SetAside(const std::string& reason, std::filesystem::path& target);
    // Settles the state: the entries read (if any) with this run's changes on top.
    void UseFile(FileState state, ValueMap entries, std::string problem);
    void CloseDatabase();
    void StartWriter();
    void WriterLoop();
    // On failure `code` is SQLite's extended result code of the step that failed.
    bool Commit(const Batch& batch, std::string& error, int& code);
    void Put(const std::string& key, Value value);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    SqliteStoreOptions options_;
    std::optional<std::filesystem::path> setAside_;
    FileState state_ = FileState::Unreadable;
    std::string problem_;
    bool lockedOut_ = false;  // Unreadable because of another program's lock
    // The file did not exist before this run opened it; what was there then.
    bool createdFile_ = false;
    Sidecars createdWith_;

    // Main thread only.
    ValueMap values_;
    Batch pending_;
    // Every change of this run while the file is locked, to be applied on the file's entries once
    // it is free.
    Batch unsaved_;

    // Shared with the writer thread.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Batch> queued_;
    bool writing_ = false;
    bool stop_ = false;
    int failedCommits_ = 0;
    std::string lastError_;
    bool retryWaiting_ = false;              // the writer holds a batch whose commit failed
    std::atomic<bool> commitLocked_{false};  // the last commit failed on another program's lock
    // Writer thread only (read again once it has ended).
    int failedInARow_ = 0;
    int savedCommits_ = 0;
    std::thread writer_;
};

}  // namespace vimo
