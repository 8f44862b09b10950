/*
 * Moves queued events to the server from the runtime's LateUpdate. Notify() raises the count of
 * waiting rows, LateUpdate() starts an upload once the next attempt time is reached, and the web
 * reply ends in Done(), which removes the batch or schedules a retry. inFlight_ keeps a second
 * upload from starting before that reply.
 */
#include "platform/analytics/EventUploader.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "platform/analytics/EventQueue.h"

namespace vimo::platform {

EventUploader::EventUploader(Runtime& runtime, EventQueue& queue, HttpClient& http, Options options)
    : runtime_(runtime), queue_(queue), http_(http), options_(std::move(options)) {
    // At least one, since a batch of zero would read no rows and Upload() would take the queue for
    // empty.
    options_.batchSize = std::max<size_t>(options_.batchSize, 1);
    // Rows left from an earlier run count at once; a failed count (-1) becomes 0.
    pending_ = std::max<int64_t>(queue_.Count(), 0);
    runtime_.AddSystem(this);
}

// A reply may arrive after this object is gone. Its callback shares the flag cleared here and then
// returns without touching a member.
EventUploader::~EventUploader() {
    *alive_ = false;
    runtime_.RemoveSystem(this);
}

double EventUploader::BackoffSeconds(int failures) {
    return static_cast<double>(1 << std::clamp(failures, 1, 6));
}

double EventUploader::secondsUntilNextAttempt() const {
    return std::max(0.0, nextAttempt_ - runtime_.time.unscaledTime);
}

// Call it after the row is stored. With a batch size of 50, the 50th waiting event pulls the
// attempt forward to now; std::min keeps it from ever being put off.
void EventUploader::Notify() {
    ++pending_;
    // A full batch is worth sending at once, unless the server is failing.
    if (failures_ == 0 && pending_ >= static_cast<int64_t>(options_.batchSize))
        nextAttempt_ = std::min(nextAttempt_, runtime_.time.unscaledTime);
}

// The conditions must match those in LateUpdate(), or the reported time would not fit what the
// update does.
double EventUploader::SecondsUntilUpdateDue() const {
    if (inFlight_ || pending_ <= 0 || options_.url.empty()) return kNeverDue;
    return secondsUntilNextAttempt();
}

void EventUploader::LateUpdate() {
    if (inFlight_ || pending_ <= 0 || options_.url.empty()) return;
    if (runtime_.time.unscaledTime < nextAttempt_) return;
    Upload();
}

void EventUploader::Upload() {
    std::vector<EventQueue::Row> rows = queue_.Oldest(options_.batchSize);
    if (rows.empty()) {
        pending_ = 0;
        return;
    }
    nlohmann::json events = nlohmann::json::array();
    std::vector<int64_t> ids;
    ids.reserve(rows.size());
    for (const auto& row : rows) {
        nlohmann::json e = nlohmann::json::parse(row.body, nullptr, false);
        // A body that is not a JSON object is wrapped instead of dropped: [1] in row 17 goes out
        // as {"unreadable": "[1]", "id": 17}.
        if (!e.is_object()) e = nlohmann::json::object({{"unreadable", row.body}});
        e["id"] = row.id;
        events.push_back(std::move(e));
        ids.push_back(row.id);
    }
    const nlohmann::json body = {{"installation", queue_.installationId()}, {"events", std::move(events)}};
    inFlight_ = true;
    http_.Post(
        options_.url, body.dump(), "application/json", options_.timeoutSeconds,
        [this, alive = alive_, ids = std::move(ids)](const HttpResult& r) {
            if (!*alive) return;
            const bool ack = r.ok() && r.statusCode >= 200 && r.statusCode < 300;
            Done(ids, ack,
                 ack ? std::string() : (r.ok() ? "status " + std::to_string(r.statusCode) : r.errorText));
        });
}

void EventUploader::Done(const std::vector<int64_t>& ids, bool acknowledged, const std::string& why) {
    inFlight_ = false;
    const double now = runtime_.time.unscaledTime;
    if (!acknowledged) {
        ++failures_;
        nextAttempt_ = now + BackoffSeconds(failures_);
        Debug::LogWarning("analytics upload of " + std::to_string(ids.size()) + " events failed (" + why +
                          "); trying again in " +
                          std::to_string(static_cast<int>(BackoffSeconds(failures_))) + " s");
        return;
    }
    failures_ = 0;
    if (!queue_.Remove(ids)) {
        // They would go out again; the server drops them by id, but say so.
        Debug::LogError("analytics: acknowledged events could not be removed from the queue: " +
                        queue_.lastError());
    }
    // Counting afresh corrects any drift in pending_ and includes events added during the upload.
    pending_ = std::max<int64_t>(queue_.Count(), 0);
    // With batches of 50 and 120 rows, 70 remain after the first, so the next goes at once; then
    // 20 remain and wait for flushSeconds.
    nextAttempt_ = pending_ >= static_cast<int64_t>(options_.batchSize) ? now : now + options_.flushSeconds;
}

}  // namespace vimo::platform
