/*
 * Keeps analytics events in one in-memory list that the query methods read back. InitFirebase has
 * to run first for most senders: before it, SendFirebaseData drops the event and both LogEvent
 * overloads throw, while LogLevelUp records regardless. It also installs the hook through which
 * AdManager's events reach LogEvent. Teardown empties the list, lowers the flag and removes the
 * hook.
 */
#include "services/analytics/FirebaseController.h"

#include <algorithm>
#include <stdexcept>
#include <variant>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "libs/ads/AdManager.h"
#include "libs/utilities/StaticReset.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
std::vector<AnalyticsEvent>& Events() {
    static std::vector<AnalyticsEvent> events;
    return events;
}
Runtime* s_resetRegistered = nullptr;

// Called from Record as well as InitFirebase, because LogLevelUp can add events before start-up
// and those must be cleared on teardown too.
void ResetWithRuntime() {
    ResetOnTeardown(s_resetRegistered, [] {
        Events().clear();
        FirebaseController::IsFirebaseInitialized = false;
        AdManager::AnalyticsEventLogger = nullptr;
    });
}

void Record(AnalyticsEvent e) {
    ResetWithRuntime();
    Events().push_back(std::move(e));
}

// Analytics parameters carry texts here; a number is written the shortest way that reads back the
// same (0.004, not 0.004000).
std::string ParameterText(const std::variant<std::string, double>& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return fmt::format("{}", std::get<double>(value));
}
}  // namespace

void FirebaseController::InitFirebase() {
    for (const auto& t : FirebaseRemoteConfigController::Tunables())
        FirebaseRemoteConfigController::LoadCachedValue(t.remoteKey);
    ResetWithRuntime();
    // Raised before the hook is installed, since the hook calls LogEvent, which throws while this
    // is false.
    IsFirebaseInitialized = true;
    // Ad revenue ("ad_impression") goes out as an event of its own with all its parameters.
    AdManager::AnalyticsEventLogger = [](const std::string& eventname,
                                         const std::vector<AdManager::AnalyticsParameter>& parameters) {
        // Numbers become texts here because AnalyticsEvent stores only text pairs; names and order
        // are kept.
        std::vector<std::pair<std::string, std::string>> texts;
        texts.reserve(parameters.size());
        for (const auto& p : parameters) texts.emplace_back(p.name, ParameterText(p.value));
        LogEvent(eventname, std::move(texts));
    };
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

void FirebaseController::LogEvent(const std::string& eventname,
                                  std::vector<std::pair<std::string, std::string>> parameters) {
    if (!IsFirebaseInitialized)
        throw std::runtime_error("analytics is not started: " + eventname + " not sent");
    Record({eventname, std::move(parameters)});
}

// Gives the live list, not a copy: recording another event may reallocate it, so references and
// iterators to its elements must not be kept across sends.
const std::vector<AnalyticsEvent>& FirebaseController::RecordedEvents() { return Events(); }

int FirebaseController::CountOf(const std::string& eventname) {
    return static_cast<int>(std::count_if(Events().begin(), Events().end(),
                                          [&](const AnalyticsEvent& e) { return e.name == eventname; }));
}

// Drops the events only. The flag and the ad hook stay, so recording goes on.
void FirebaseController::ClearRecordedEvents() { Events().clear(); }

}  // namespace vimo
