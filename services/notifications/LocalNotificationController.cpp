/*
 * Plans the come-back notice and hands it to NotificationManager, recording each request on the
 * way. Init() first reports a launch that came from a notification to analytics, then schedules
 * the next notice. Methods that use the manager call Platform() beforehand, because the manager
 * acts on whatever pointer was last stored in it. Two separate stored switches take part:
 * "AllowNotification" gates SetNotification(), while NotificationStatusKey gates the resending
 * after a permission grant.
 */
#include "services/notifications/LocalNotificationController.h"

#include "engine/core/Log.h"
#include "engine/services/PlayerPrefs.h"
#include "services/analytics/FirebaseController.h"
#include "services/notifications/NotificationSchedule.h"

namespace vimo {

const char* const LocalNotificationController::kComeBackTitle = "Vimo";
// Ball numbers, then the title in boxed letters; the blanks keep neighbouring letters from
// joining into a flag.
const char* const LocalNotificationController::kComeBackText =
    "2-4-8-16-32  \xF0\x9F\x87\xBB \xF0\x9F\x87\xAE \xF0\x9F\x87\xB2 \xF0\x9F\x87\xB4";

platform::NotificationPlatform* LocalNotificationController::Platform() {
    manager.platform = platform::NotificationPlatform::Current();
    return manager.platform;
}

// The optional stays empty until the first call reads the store; a missing key counts as allowed,
// and a stored value other than 1 as not allowed.
bool LocalNotificationController::IsNotificationsAllowed() {
    if (!_isNotificationsAllowed)
        _isNotificationsAllowed = PlayerPrefs::GetInt(NotificationStatusKey, 1) == 1;
    return *_isNotificationsAllowed;
}

void LocalNotificationController::IsNotificationsAllowed(bool value) {
    // The getter fills the cache first, so setting the current value again writes and reschedules
    // nothing.
    if (IsNotificationsAllowed() == value) return;
    _isNotificationsAllowed = value;
    PlayerPrefs::SetInt(NotificationStatusKey, value ? 1 : 0);
    Platform();
    if (value)
        manager.ScheduleAllNotifications();
    else
        CancelAllNotifications();
    Debug::Log(std::string("Notification status updated!: ") + (value ? "True" : "False"));
}

void LocalNotificationController::Init() {
    requests.push_back("init");
    Platform();
    if (auto intent = manager.CheckIfUserCameFromNotification()) {
        if (FirebaseController::IsFirebaseInitialized)
            FirebaseController::SendFirebaseData(intent->ChannelId);
        else
            StartCoroutine(ReportOpenedWhenAnalyticsIsUp(intent->ChannelId));
    }
    SetNotification();
}

// The channel is taken by value because the coroutine outlives the intent in Init() it came from.
Routine LocalNotificationController::ReportOpenedWhenAnalyticsIsUp(std::string channel) {
    co_await WaitUntil([] { return FirebaseController::IsFirebaseInitialized; });
    FirebaseController::SendFirebaseData(channel);
}

void LocalNotificationController::SetNotification() {
    if (PlayerPrefs::GetInt("AllowNotification", 1) == 0) return;
    const std::time_t now = wallClock();
    const auto fire = notifications::ComeBackFireTime(notifications::ToLocal(now));
    // On Thursday 2026-12-31 at 14:00 the notice is set for 2027-01-03 11:05:00, logged as 2 days
    // 21:05:00 if no clock change falls between. A failed conversion falls back to the present
    // moment.
    const std::time_t at = notifications::ToInstant(fire).value_or(now);
    Debug::Log("rep noti fire at " + fire.ToString());
    Debug::Log("rep noti fire after " + notifications::FormatSpan(static_cast<long long>(at - now)));
    Debug::Log(std::string("rep noti ") + kComeBackText);
    requests.push_back("schedule");
    ++pendingNotifications;
    Platform();
    manager.ScheduleNotification(NOTIFICATION_CHANNEL_ID, kComeBackTitle, kComeBackText, at, "icon_small",
                                 "icon_large", std::nullopt, "common");
}

void LocalNotificationController::CancelAllNotifications() {
    Debug::Log("cancelling all notifications");
    requests.push_back("cancel all");
    pendingNotifications = 0;
    Platform();
    manager.CancelAllNotifications();
}

void LocalNotificationController::RequestPermissionAndScheduleNotifications() {
    Debug::LogWarning("________ CHECKING NOTIFICATION CONSENT");
    requests.push_back("request permission");
    Platform();
    // The callback runs only if this request ends in a grant; a permission answered earlier ends
    // the routine without it.
    StartCoroutine(manager.RequestPermission([this] {
        FirebaseController::SendFirebaseData("c_notif_allow_android");
        if (IsNotificationsAllowed()) manager.ScheduleAllNotifications();
    }));
}

}  // namespace vimo
