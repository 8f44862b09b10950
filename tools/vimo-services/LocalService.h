#pragma once
// A small game service on 127.0.0.1 for tests and for trying the game by hand:
//
//   GET  /config   the remote configuration document (a JSON object of key -> text)
//   POST /events   an analytics upload; each event is kept once per (installation, id), printed,
//                  and the batch acknowledged with 200 {"accepted": n, "duplicates": m}
//   GET  /events   every event taken so far, in arrival order, as a JSON array
//   GET  /probe    the connectivity probe: 200 "ok" (HEAD too)
//
// `failUploads` answers the next that many uploads with 503, to watch the game back off and retry.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
}

namespace vimo::tools {

class LocalService {
  public:
    struct Options {
        int port = 8787;  // 0: any free port
        std::string configDocument = "{}";
        int failUploads = 0;
        // Each event taken, as one line of JSON (the tool prints it); may be empty.
        std::function<void(const std::string&)> onEvent;
    };

    explicit LocalService(Options options);
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // Binds 127.0.0.1 and serves on a thread of its own; false when the port could not be bound.
    bool Start();
    void Stop();
    int port() const { return port_; }
    std::string Url(const std::string& path = "/") const;

    void SetConfigDocument(std::string json);
    void FailNextUploads(int count);

    struct Upload {
        int status = 0;                     // what the service answered
        std::vector<int64_t> ids;           // the events' ids, in the batch's order
        std::vector<int64_t> duplicateIds;  // ids taken before
    };
    // Thread-safe snapshots.
    std::vector<Upload> uploads() const;
    nlohmann::json events() const;
    int uploadCount() const;

  private:
    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::string config_;
    int failUploads_ = 0;
    std::set<std::pair<std::string, int64_t>> seen_;
    nlohmann::json events_ = nlohmann::json::array();
    std::vector<Upload> uploads_;
};

}  // namespace vimo::tools
