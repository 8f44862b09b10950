#include "services/analytics/FirebaseController.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Log.h"
#include "libs/utilities/StaticReset.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
std::vector<AnalyticsEvent>& Events() {
    static std::vector<AnalyticsEvent> events;
    return events;
}
Runtime* s_resetRegistered = nullptr;

void Record(AnalyticsEvent e) {
    ResetOnTeardown(s_resetRegistered, [] {
        Events().clear();
        FirebaseController::IsFirebaseInitialized = false;
    });
    Events().push_back(std::move(e));
}
}  // namespace

void FirebaseController::InitFirebase() {
    for (const auto& t : FirebaseRemoteConfigController::Tunables())
        FirebaseRemoteConfigController::LoadCachedValue(t.remoteKey);
    ResetOnTeardown(s_resetRegistered, [] {
        Events().clear();
        IsFirebaseInitialized = false;
    });
    IsFirebaseInitialized = true;
}

void FirebaseController::SendFirebaseData(const std::string& eventname) {
    if (!IsFirebaseInitialized) return;
    Record({eventname, {}});
    Debug::Log(eventname + " eventi gonderildi");
}

void FirebaseController::LogLevelUp(int level, const std::string& contentType) {
    Record({"level_up", {{"level", std::to_string(level)}, {"content_type", contentType}}});
}

void FirebaseController::LogEvent(const std::string& eventname, const std::string& parameter, int value) {
    if (!IsFirebaseInitialized)
        throw std::runtime_error("analytics is not started: " + eventname + " not sent");
    Record({eventname, {{parameter, std::to_string(value)}}});
}

const std::vector<AnalyticsEvent>& FirebaseController::RecordedEvents() { return Events(); }

int FirebaseController::CountOf(const std::string& eventname) {
    return static_cast<int>(std::count_if(Events().begin(), Events().end(),
                                          [&](const AnalyticsEvent& e) { return e.name == eventname; }));
}

void FirebaseController::ClearRecordedEvents() { Events().clear(); }

}  // namespace vimo
