#pragma once
// Preferences kept in an SQLite file. Reads and writes go to an in-memory map; Save() hands the
// entries changed since the last save to a writer thread, which commits them in one transaction
// (WAL journal, synchronous=FULL), so a crash or a kill leaves either the previous or the new save,
// never half of one. Save() returns at once: the game saves after every merge and must not wait
// for the disk. A save that is still waiting when the next one arrives is merged with it.
//
// A file that is not a database (or cannot be opened) is renamed to "<file>.corrupt-<UTC time>",
// one error line says so, and the store starts empty.
//
// All calls except WaitIdle() come from one thread (the game's main thread).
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

class SqlitePreferenceStore : public PreferenceStore {
  public:
    // Opens (or creates) the file and loads every entry. Never throws: on failure the store works
    // in memory and says so in the log.
    explicit SqlitePreferenceStore(std::filesystem::path path);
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

    // Blocks until every save handed over so far is committed (or has failed and been logged).
    void WaitIdle();
    void Flush() { WaitIdle(); }

    const std::filesystem::path& path() const { return path_; }
    // False when the file could not be opened even after setting a bad one aside: saves then only
    // keep the values in memory.
    bool persistent() const { return db_ != nullptr; }
    // Where a bad file was moved at start-up, if one was.
    const std::optional<std::filesystem::path>& setAsidePath() const { return setAside_; }
    // Saves whose commit failed so far (a full disk, a file removed under us); they are retried with
    // the next save.
    int failedCommits() const;

  private:
    // What one save changes: entries to write (a value) or to delete (none), after an optional wipe.
    struct Batch {
        bool deleteAll = false;
        std::map<std::string, std::optional<Value>, std::less<>> changes;
        bool empty() const { return !deleteAll && changes.empty(); }
        // Applies `newer` on top of this batch, as if both had been committed in order.
        void Absorb(Batch&& newer);
    };

    enum class OpenResult { Ok, BadFile, CannotWrite };
    void OpenDatabase();
    OpenResult TryOpen(std::string& error);
    bool LoadEntries(std::string& error);
    void SetAside(const std::string& reason);
    void CloseDatabase();
    void WriterLoop();
    bool Commit(const Batch& batch, std::string& error);
    void Put(const std::string& key, Value value);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    std::optional<std::filesystem::path> setAside_;

    // Main thread only.
    std::map<std::string, Value, std::less<>> values_;
    Batch pending_;
    bool warnedNotPersistent_ = false;

    // Shared with the writer thread.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Batch> queued_;
    bool writing_ = false;
    bool stop_ = false;
    int failedCommits_ = 0;
    bool retryWaiting_ = false;  // the writer holds a batch whose commit failed
    std::thread writer_;
};

}  // namespace vimo
