#pragma once
// What the game uses of the analytics platform: switching collection on and logging an event by
// name, without or with typed parameters. Logging may throw (std::runtime_error) when the platform
// cannot take the event; the caller logs it and goes on.
//
// The platform in use is a runtime service: AnalyticsPlatform::Current().
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace vimo::platform {

struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, int64_t, double> value;
};

class AnalyticsPlatform {
  public:
    virtual ~AnalyticsPlatform() = default;
    static AnalyticsPlatform* Current();

    virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

}  // namespace vimo::platform
