/*
 * Polls reachability and shows or hides a panel to match. CheckConnection publishes a status
 * through a static event when it differs from the last one this component saw, and the popup
 * controller listens. The event is not replayed, so a popup that subscribes late hears only the
 * next change.
 */
#include "services/connectivity/OnlineAccessController.h"

#include "engine/core/Node.h"
#include "engine/core/Runtime.h"
#include "libs/utilities/StaticReset.h"
#include "platform/reachability/Reachability.h"

namespace vimo {

namespace {
Runtime* s_resetRegistered = nullptr;
}

void OnlineAccessController::Start() {
    ResetOnTeardown(s_resetRegistered, [] {
        HasConnection.reset();
        OnConnectionStatusChanged.RemoveAllListeners();
    });
    StartCoroutine(CheckLoop());
}

Routine OnlineAccessController::CheckLoop() {
    while (true) {
        CheckConnection();
        co_await WaitSecondsRealtime(ConnectionCheckIntervalInSeconds);
    }
}

void OnlineAccessController::OnButtonClick() {
    // Refresh comes before the check so that a retry does not judge by the earlier reading.
    if (auto* r = platform::Reachability::Current()) r->Refresh();
    CheckConnection();
}

void OnlineAccessController::CheckConnection() {
    auto* reachability = platform::Reachability::Current();
    const bool connected =
        !reachability || reachability->internetReachability() != platform::NetworkReachability::NotReachable;
    // The empty first status equals nothing, so the first check always announces.
    if (_lastConnectionStatus && *_lastConnectionStatus == connected) return;
    _lastConnectionStatus = connected;
    HasConnection = connected;
    OnConnectionStatusChanged.Invoke(connected);
}

void OnlineAccessPopupController::Awake() {
    if (onlineAccessPopup) onlineAccessPopup->SetActive(false);
    listener_ = OnlineAccessController::OnConnectionStatusChanged.AddListener(
        [self = Ref<OnlineAccessPopupController>(this)](bool connected) {
            if (self && self->onlineAccessPopup) self->onlineAccessPopup->SetActive(!connected);
        });
}

void OnlineAccessPopupController::OnDestroy() {
    // The event is static and outlives this component, so its listener has to be taken out here.
    OnlineAccessController::OnConnectionStatusChanged.RemoveListener(listener_);
}

}  // namespace vimo
