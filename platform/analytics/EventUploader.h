#pragma once
// Sends the durable queue to the analytics endpoint in batches and removes a batch only once the
// server has acknowledged it (any 2xx reply). One upload is in flight at a time; a failed one
// (no answer, a timeout, any other status) is tried again after 2, 4, 8, 16, 32 and then every 64
// seconds, and a success resets that wait. Runs as a runtime System on the main thread: reading a
// batch and removing it are single small SQLite statements, the upload itself is the web client's.
//
// What goes out, as POST <url> with a JSON body:
//
//     {"installation": "<id>", "events": [{"id": 17, "kind": "analytics", "name": "c_settings_open",
//                                           "parameters": {...}, "time": 1767225600123}, ...]}
//
// An event's (installation, id) never changes, so a server that took a batch whose answer was lost
// can drop it when it comes again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/UpdateSchedule.h"

namespace vimo {
class HttpClient;
}

namespace vimo::platform {

class EventQueue;

class EventUploader : public System, public UpdateSchedule {
  public:
    struct Options {
        std::string url;
        size_t batchSize = 50;
        double flushSeconds = 5;  // after a successful upload, the wait before the next partial batch
        double timeoutSeconds = 10;
    };
    // Joins the runtime's frame; leaves it when destroyed. `queue` and `http` outlive the uploader.
    EventUploader(Runtime& runtime, EventQueue& queue, HttpClient& http, Options options);
    ~EventUploader() override;
    EventUploader(const EventUploader&) = delete;
    EventUploader& operator=(const EventUploader&) = delete;

    // A new event is in the queue: a full batch goes out without waiting for the flush time.
    void Notify();

    void LateUpdate() override;
    double SecondsUntilUpdateDue() const override;

    bool uploading() const { return inFlight_; }
    int failuresInARow() const { return failures_; }
    double secondsUntilNextAttempt() const;

    // The wait after the n-th failure in a row (n from 1): 2, 4, ..., 64 seconds.
    static double BackoffSeconds(int failures);

  private:
    void Upload();
    void Done(const std::vector<int64_t>& ids, bool acknowledged, const std::string& why);

    Runtime& runtime_;
    EventQueue& queue_;
    HttpClient& http_;
    Options options_;
    bool inFlight_ = false;
    int failures_ = 0;
    int64_t pending_ = 0;  // rows believed to be in the queue
    double nextAttempt_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vimo::platform
