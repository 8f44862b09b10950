#pragma once
// An analytics platform for tests: keeps what it was given, or throws while `failing` is set.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/analytics/AnalyticsPlatform.h"

namespace vimo::platform {

class FakeAnalyticsPlatform : public AnalyticsPlatform {
  public:
    struct Logged {
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };
    std::vector<Logged> logged;
    bool collectionEnabled = false;
    bool failing = false;

    void SetAnalyticsCollectionEnabled(bool enabled) override { collectionEnabled = enabled; }
    void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override {
        if (failing) throw std::runtime_error("analytics platform refused " + name);
        logged.push_back({name, parameters});
    }
};

}  // namespace vimo::platform
