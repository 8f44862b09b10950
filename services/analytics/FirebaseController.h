#pragma once
// Analytics: named events, a few with parameters. Every event goes to the analytics platform of the
// runtime (on the desktop a durable queue uploaded to the address in settings) and is also kept,
// in order, for the run (tests and the automation mode read it). Start-up warms the tunables up,
// checks the platform and starts the one remote configuration fetch of the run.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "platform/analytics/AnalyticsPlatform.h"
#include "platform/remote_config/RemoteConfigPlatform.h"

namespace vimo {

struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
};

class FirebaseController {
  public:
    static inline bool IsFirebaseInitialized = false;
    // Raised once when the platform's dependency check has finished, whatever its result.
    static inline Event<> OnFirebsaeInitialized;
    static inline platform::DependencyStatus _dependencyStatus = platform::DependencyStatus::UnavailableOther;

    // Warms the tunables up from their stored values, checks the platform's dependencies and, when
    // they are there, switches analytics on and starts the one remote fetch of this run. Without a
    // remote configuration platform in the runtime the check ends at once as unavailable: events
    // are still taken, nothing is fetched. Later calls in the same run do nothing.
    static void InitFirebase();
    // One event without parameters; lost (as on the phone) while analytics is not started.
    static void SendFirebaseData(const std::string& eventname);
    // The platform's standard level-up event with its level and content-type parameters; sent
    // without the readiness check.
    static void LogLevelUp(int level, const std::string& contentType);
    // One event with one integer parameter. Like the phone's call it throws std::runtime_error
    // while analytics is not started; callers catch it and log.
    static void LogEvent(const std::string& eventname, const std::string& parameter, int value);
    // One event with any number of parameters (the ad facade's "ad_impression" and its six), under
    // the same rule. Once analytics is started the ad facade's revenue reports arrive here.
    static void LogEvent(const std::string& eventname,
                         std::vector<std::pair<std::string, std::string>> parameters);
    static void LogEvent(const std::string& eventname, std::vector<platform::AnalyticsParameter> parameters);

    // What the platform received this run.
    static const std::vector<AnalyticsEvent>& RecordedEvents();
    static int CountOf(const std::string& eventname);
    static void ClearRecordedEvents();

  private:
    static void OnDependenciesChecked(platform::DependencyStatus status);
};

}  // namespace vimo
