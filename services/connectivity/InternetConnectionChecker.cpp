/*
 * Turns periodic HEAD requests into an online or offline state. ProbeLoop calls CheckInternet,
 * whose result reaches OnProbed either from the web client or directly when no request can be
 * made, and Report passes on changes only.
 */
#include "services/connectivity/InternetConnectionChecker.h"

#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "platform/common/Settings.h"
#include "services/analytics/FirebaseController.h"

namespace vimo {

void InternetConnectionChecker::Awake() {
    SingletonBehaviour<InternetConnectionChecker>::Awake();
    // A copy that the base class is removing must not be made persistent or read the settings.
    if (destroyRequested()) return;
    runtime().DontDestroyOnLoad(node());
    // An address set beforehand also keeps its own timeout and interval, as the settings are then
    // not read.
    if (URL.empty()) {
        std::string where;
        const auto section = platform::SettingsSection("connectivity", &where);
        if (section.is_object() && section.value("probeUrl", nlohmann::json()).is_string())
            URL = section["probeUrl"].get<std::string>();
        else
            Debug::LogError("InternetConnectionChecker: no probeUrl in " + where +
                            "; every probe counts as offline");
        if (section.is_object()) {
            timeOutInSeconds = section.value("probeTimeoutSeconds", timeOutInSeconds);
            interval = section.value("probeIntervalSeconds", interval);
        }
    }
}

void InternetConnectionChecker::Start() { StartCoroutine(ProbeLoop()); }

Routine InternetConnectionChecker::ProbeLoop() {
    while (true) {
        // Waiting comes first, so the first probe runs one interval after Start.
        co_await WaitSecondsRealtime(interval);
        CheckInternet();
    }
}

void InternetConnectionChecker::CheckInternet() {
    HttpClient* client = HttpClient::Current();
    if (!client || URL.empty()) {
        HttpResult none;
        none.error = HttpErrorKind::ConnectionError;
        none.errorText = client ? "No probe address" : "No web client";
        OnProbed(none);
        return;
    }
    // The answer may arrive after this component is gone; the Ref then tests false and the result
    // is dropped.
    client->Head(URL, timeOutInSeconds, [self = Ref<InternetConnectionChecker>(this)](const HttpResult& r) {
        if (self) self->OnProbed(r);
    });
}

void InternetConnectionChecker::OnProbed(const HttpResult& result) {
    if (result.connectionError() || result.protocolError())
        Debug::LogError("Internet Error: " + result.errorText);
    // Only status 200 means online; a 204 counts as offline.
    Report(result.statusCode == 200);
}

void InternetConnectionChecker::Report(bool connected) {
    // _preStatus is empty until the first result, so that one is reported even when it is offline
    // and InternetConnection is already false.
    if (_preStatus && *_preStatus == connected) return;
    _preStatus = connected;
    InternetConnection = connected;
    OnInternetConnectionChanged.Invoke();
    FirebaseController::SendFirebaseData(connected ? "c_internet_open" : "c_internet_close");
}

}  // namespace vimo
