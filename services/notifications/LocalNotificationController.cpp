/*
 * Records requests by name in call order and counts scheduled notifications; Init() goes straight
 * on to scheduling, and cancelling sets the count back to zero.
 */
#include "services/notifications/LocalNotificationController.h"

#include "engine/core/Log.h"
#include "engine/services/PlayerPrefs.h"

namespace vimo {

// A missing setting reads as 1, so notifications are allowed until a 0 is stored.
bool LocalNotificationController::IsNotificationsAllowed() const {
    return PlayerPrefs::GetInt("AllowNotification", 1) != 0;
}

void LocalNotificationController::Init() {
    requests.push_back("init");
    SetNotification();
}

void LocalNotificationController::SetNotification() {
    if (!IsNotificationsAllowed()) return;
    requests.push_back("schedule");
    ++pendingNotifications;
}

void LocalNotificationController::CancelAllNotifications() {
    Debug::Log("cancelling all notifications");
    requests.push_back("cancel all");
    pendingNotifications = 0;
}

void LocalNotificationController::RequestPermissionAndScheduleNotifications() {
    requests.push_back("request permission");
}

}  // namespace vimo
