/*
 * Passes game events to the analytics platform and keeps a text copy of each for the run.
 * InitFirebase loads the stored tunables and asks for the dependency check; OnDependenciesChecked
 * then opens the gate, connects the ad facade and, if the result is Available, starts the remote
 * fetch. The sending methods meet in Record but treat trouble differently: SendFirebaseData drops
 * early events and logs exceptions, LogLevelUp ignores the gate, and the LogEvent overloads throw
 * to their caller.
 */
#include "services/analytics/FirebaseController.h"

#include <algorithm>
#include <stdexcept>
#include <variant>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "libs/ads/AdManager.h"
#include "libs/utilities/StaticReset.h"
#include "platform/analytics/AnalyticsPlatform.h"
#include "services/tunables/FirebaseRemoteConfigController.h"

namespace vimo {

namespace {
std::vector<AnalyticsEvent>& Events() {
    static std::vector<AnalyticsEvent> events;
    return events;
}
Runtime* s_resetRegistered = nullptr;
bool s_initStarted = false;  // InitFirebase ran in this runtime

// Returns the shared state to its starting values at teardown, so that another runtime in the same
// process can initialize again. The ad facade's logger is removed along with the flag, because
// LogEvent would throw if it were called with the flag cleared.
void ResetWithRuntime() {
    ResetOnTeardown(s_resetRegistered, [] {
        Events().clear();
        s_initStarted = false;
        FirebaseController::IsFirebaseInitialized = false;
        FirebaseController::OnFirebsaeInitialized.RemoveAllListeners();
        FirebaseController::_dependencyStatus = platform::DependencyStatus::UnavailableOther;
        AdManager::AnalyticsEventLogger = nullptr;
    });
}

// Parameters are kept as texts for the run's record; a number is written the shortest way that
// reads back the same (0.004, not 0.004000).
std::string ParameterText(const platform::AnalyticsParameter& p) {
    if (const auto* text = std::get_if<std::string>(&p.value)) return *text;
    if (const auto* i = std::get_if<int64_t>(&p.value)) return std::to_string(*i);
    // Double is taken for granted here: a value that is neither of the two types tested above nor
    // a double would make std::get throw std::bad_variant_access.
    return fmt::format("{}", std::get<double>(p.value));
}

// Keeps the event in the run's record and hands it to the analytics platform of the runtime, if
// there is one. The platform's failure reaches the caller.
void Record(const std::string& name, std::vector<platform::AnalyticsParameter> parameters) {
    // Needed here as well as in InitFirebase, because LogLevelUp can record an event before
    // InitFirebase has run.
    ResetWithRuntime();
    AnalyticsEvent e{name, {}};
    e.parameters.reserve(parameters.size());
    for (const auto& p : parameters) e.parameters.emplace_back(p.name, ParameterText(p));
    // Stored before the platform is called, so the event stays in the record even if LogEvent
    // throws.
    Events().push_back(std::move(e));
    if (auto* analytics = platform::AnalyticsPlatform::Current()) analytics->LogEvent(name, parameters);
}
}  // namespace

void FirebaseController::InitFirebase() {
    // One start and one fetch per run, however often the component that calls this is rebuilt.
    ResetWithRuntime();
    if (s_initStarted) return;
    // Set before the work begins, so a call made from a listener during start-up returns at once.
    s_initStarted = true;
    // Stored values are loaded before the check, which can finish inside this very call: without a
    // remote platform OnDependenciesChecked runs directly and raises the event, and its listeners
    // should already find these values.
    for (const auto& t : FirebaseRemoteConfigController::Tunables())
        FirebaseRemoteConfigController::LoadCachedValue(t.remoteKey);
    ResetWithRuntime();
    auto* remote = platform::RemoteConfigPlatform::Current();
    if (!remote) {
        OnDependenciesChecked(platform::DependencyStatus::UnavailableOther);
        return;
    }
    remote->CheckAndFixDependenciesAsync(&OnDependenciesChecked);
}

void FirebaseController::OnDependenciesChecked(platform::DependencyStatus status) {
    _dependencyStatus = status;
    // True means that the check is over, not that it succeeded. It is set before the event is
    // raised, so listeners can already send events of their own.
    IsFirebaseInitialized = true;
    // Ad revenue ("ad_impression") goes out as an event of its own with all its parameters.
    AdManager::AnalyticsEventLogger = [](const std::string& eventname,
                                         const std::vector<AdManager::AnalyticsParameter>& parameters) {
        // The ad facade has its own parameter type. Each value is rewrapped with the type it
        // holds, so a number reaches the platform as a number and not as text.
        std::vector<platform::AnalyticsParameter> typed;
        typed.reserve(parameters.size());
        for (const auto& p : parameters)
            std::visit([&](const auto& v) { typed.push_back({p.name, v}); }, p.value);
        LogEvent(eventname, std::move(typed));
    };
    // Raised before the fetch is started, so a listener must not expect this run's remote values
    // yet.
    OnFirebsaeInitialized.Invoke();
    Debug::Log("FirebaseController.OnInitialized");
    if (status == platform::DependencyStatus::Available) {
        if (auto* analytics = platform::AnalyticsPlatform::Current())
            analytics->SetAnalyticsCollectionEnabled(true);
        FirebaseRemoteConfigController::FetchDataAsync();
    } else {
        Debug::Log(std::string("Could not resolve all Firebase dependencies: ") + platform::ToString(status));
    }
}

// Callers need no try block, unlike those of LogEvent: a std::exception from the platform ends
// here as a log line.
void FirebaseController::SendFirebaseData(const std::string& eventname) {
    if (!IsFirebaseInitialized) return;
    try {
        Record(eventname, {});
    } catch (const std::exception& e) {
        Debug::LogError(eventname + " eventi hata verdi " + e.what());
    }
    Debug::Log(eventname + " eventi gonderildi");
}

void FirebaseController::LogLevelUp(int level, const std::string& contentType) {
    try {
        Record("level_up", {{"level", int64_t{level}}, {"content_type", contentType}});
    } catch (const std::exception& e) {
        Debug::LogError(std::string("level_up eventi hata verdi ") + e.what());
    }
}

void FirebaseController::LogEvent(const std::string& eventname, const std::string& parameter, int value) {
    if (!IsFirebaseInitialized)
        throw std::runtime_error("analytics is not started: " + eventname + " not sent");
    // Record comes after the check, so a refused event leaves no trace in the run's record. The
    // value is widened to int64_t, which ParameterText writes as a plain integer.
    Record(eventname, {{parameter, int64_t{value}}});
}

void FirebaseController::LogEvent(const std::string& eventname,
                                  std::vector<std::pair<std::string, std::string>> parameters) {
    std::vector<platform::AnalyticsParameter> typed;
    typed.reserve(parameters.size());
    for (auto& [name, value] : parameters) typed.push_back({std::move(name), std::move(value)});
    // The vector's type selects the overload below, which makes the readiness check; this one
    // needs none of its own.
    LogEvent(eventname, std::move(typed));
}

void FirebaseController::LogEvent(const std::string& eventname,
                                  std::vector<platform::AnalyticsParameter> parameters) {
    if (!IsFirebaseInitialized)
        throw std::runtime_error("analytics is not started: " + eventname + " not sent");
    Record(eventname, std::move(parameters));
}

// This is the live list, not a copy: a later event can invalidate iterators into it, and
// ClearRecordedEvents or teardown empties it.
const std::vector<AnalyticsEvent>& FirebaseController::RecordedEvents() { return Events(); }

// Scans the whole record for exact name matches: after level_up, c_internet_open, level_up the
// count for level_up is 2. Counting starts over after ClearRecordedEvents.
int FirebaseController::CountOf(const std::string& eventname) {
    return static_cast<int>(std::count_if(Events().begin(), Events().end(),
                                          [&](const AnalyticsEvent& e) { return e.name == eventname; }));
}

void FirebaseController::ClearRecordedEvents() { Events().clear(); }

}  // namespace vimo
