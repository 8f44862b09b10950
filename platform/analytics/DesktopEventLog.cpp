/*
 * Turns analytics events into JSON text, appends them to a queue opened from a file and notifies
 * an uploader built on that queue and an HTTP client. The settings shape the uploader's options.
 * If the queue cannot be opened, the log object still exists but refuses each event, which the
 * platform's logging call reports as an exception.
 */
#include "platform/analytics/DesktopEventLog.h"

#include <chrono>
#include <stdexcept>

#include "engine/core/Log.h"
#include "platform/common/Settings.h"

namespace vimo::platform {

EventUploader::Options DesktopEventLog::FromSettings() {
    std::string where;
    const nlohmann::json s = SettingsSection("analytics", &where);
    EventUploader::Options o;
    if (!s.is_object()) {
        Debug::LogWarning("analytics: no settings at " + where + "; events are kept but not sent");
        return o;
    }
    // A missing or wrongly typed entry leaves the option's default; a batchSize of -5, for
    // example, is not unsigned and is skipped.
    if (s.contains("url") && s["url"].is_string()) o.url = s["url"].get<std::string>();
    if (s.contains("batchSize") && s["batchSize"].is_number_unsigned())
        o.batchSize = s["batchSize"].get<size_t>();
    if (s.contains("flushSeconds") && s["flushSeconds"].is_number())
        o.flushSeconds = s["flushSeconds"].get<double>();
    if (s.contains("timeoutSeconds") && s["timeoutSeconds"].is_number())
        o.timeoutSeconds = s["timeoutSeconds"].get<double>();
    return o;
}

DesktopEventLog::DesktopEventLog(Runtime& runtime, HttpClient& http, const std::filesystem::path& file,
                                 EventUploader::Options options) {
    std::string error;
    queue_ = EventQueue::Open(file, &error);
    if (!queue_) {
        Debug::LogError("analytics: the event queue " + file.string() + " could not be opened: " + error);
        // Both queue_ and uploader_ stay null; Record tests the first before touching the second.
        return;
    }
    uploader_ = std::make_unique<EventUploader>(runtime, *queue_, http, std::move(options));
}

DesktopEventLog::~DesktopEventLog() = default;

bool DesktopEventLog::Record(std::string_view kind, std::string_view name, nlohmann::json parameters) {
    if (!queue_) return false;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const nlohmann::json event = {
        {"kind", kind}, {"name", name}, {"parameters", std::move(parameters)}, {"time", now}};
    // Invalid UTF-8 is replaced, since strict dumping would throw. The uploader is notified only
    // after the append succeeds.
    if (!queue_->Append(event.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace))) return false;
    uploader_->Notify();
    return true;
}

void DesktopAnalyticsPlatform::LogEvent(const std::string& name,
                                        const std::vector<AnalyticsParameter>& parameters) {
    if (!enabled_) return;
    nlohmann::json params = nlohmann::json::object();
    // Each value keeps its own JSON type; a repeated name keeps the last value.
    for (const auto& p : parameters) std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
    if (!log_.Record("analytics", name, std::move(params)))
        throw std::runtime_error("the event could not be queued" +
                                 (log_.queue() ? ": " + log_.queue()->lastError() : std::string()));
}

}  // namespace vimo::platform
