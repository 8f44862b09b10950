#pragma once
// The desktop's analytics and attribution: every event goes into the durable queue in the data
// folder and is uploaded from there (EventUploader) to "analytics.url" in settings. The analytics
// and attribution platforms of the desktop are two faces of this one log.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/analytics/AnalyticsPlatform.h"
#include "platform/analytics/EventQueue.h"
#include "platform/analytics/EventUploader.h"

namespace vimo {
class HttpClient;
class Runtime;
}  // namespace vimo

namespace vimo::platform {

class DesktopEventLog {
  public:
    static constexpr const char* kFileName = "analytics.sqlite";

    // Options from the settings section "analytics"; a missing section leaves the address empty
    // (events are then kept, not sent).
    static EventUploader::Options FromSettings();

    // Opens (or creates) the queue file; when it cannot be opened the log says why and every event
    // is refused, which the callers report as a failure.
    DesktopEventLog(Runtime& runtime, HttpClient& http, const std::filesystem::path& file,
                    EventUploader::Options options);
    ~DesktopEventLog();

    // True once the event is durable. `kind` is "analytics" or "attribution".
    bool Record(std::string_view kind, std::string_view name, nlohmann::json parameters);

    EventQueue* queue() { return queue_.get(); }
    EventUploader* uploader() { return uploader_.get(); }

  private:
    std::unique_ptr<EventQueue> queue_;
    std::unique_ptr<EventUploader> uploader_;
};

class DesktopAnalyticsPlatform : public AnalyticsPlatform {
  public:
    explicit DesktopAnalyticsPlatform(DesktopEventLog& log) : log_(log) {}
    void SetAnalyticsCollectionEnabled(bool enabled) override { enabled_ = enabled; }
    // Throws when the event could not be kept. While collection is off events are dropped, as the
    // phone's platform does.
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;

  private:
    DesktopEventLog& log_;
    bool enabled_ = true;
};

}  // namespace vimo::platform
