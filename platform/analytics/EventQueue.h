#pragma once
// The durable queue of analytics and attribution events: one SQLite file of its own in the data
// folder ("analytics.sqlite"). Append returns once the event is in the file's write-ahead log
// (WAL, synchronous=NORMAL), so killing the process after it returns loses nothing; only a power
// cut within the last moments could. An append is one small transaction on the calling thread,
// a few tens of microseconds (bench/analytics), so the main thread appends directly.
//
// Rows leave the queue only through Remove(), which the uploader calls once the server has
// acknowledged them. Each row's id grows and is never reused, and every upload names it together
// with the installation's id, so a server can drop a batch it already took.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace vimo::platform {

class EventQueue {
  public:
    struct Row {
        int64_t id = 0;
        std::string body;  // the event as one JSON object
    };

    // Opens or creates the file. A file that is no database, or a damaged one, is moved aside to
    // "<name>.broken" and a new one started, so it never stops analytics for good. Null, with
    // `error` set, when that fails too or the file cannot be used now (busy, not writable).
    static std::unique_ptr<EventQueue> Open(const std::filesystem::path& file, std::string* error = nullptr);
    ~EventQueue();
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // True once the event is durable.
    bool Append(std::string_view body);
    // The oldest rows, at most `limit`.
    std::vector<Row> Oldest(size_t limit);
    // Removes the rows of these ids (one transaction).
    bool Remove(const std::vector<int64_t>& ids);
    int64_t Count();
    // A random id made when the file was created.
    const std::string& installationId() const { return installationId_; }
    const std::string& lastError() const { return lastError_; }

  private:
    explicit EventQueue(sqlite3* db);
    bool Prepare(std::string* error);
    bool Exec(const char* sql);

    sqlite3* db_ = nullptr;
    struct Statements;
    std::unique_ptr<Statements> st_;
    std::string installationId_;
    std::string lastError_;
};

}  // namespace vimo::platform
