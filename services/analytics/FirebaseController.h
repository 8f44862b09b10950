#pragma once
// Analytics: named events, a few with parameters. No analytics network is linked here, so the
// platform is a recorder: every event that would be sent is kept, in order, for the run (tests
// and the automation mode read it). Start-up warms the tunables up; the remote fetch is not here.
#include <string>
#include <utility>
#include <vector>

namespace vimo {

struct AnalyticsEvent {
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
};

class FirebaseController {
  public:
    static inline bool IsFirebaseInitialized = false;

    // Warms the tunables up from their stored values and opens the event recorder.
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

    // What the platform received this run.
    static const std::vector<AnalyticsEvent>& RecordedEvents();
    static int CountOf(const std::string& eventname);
    static void ClearRecordedEvents();
};

}  // namespace vimo
