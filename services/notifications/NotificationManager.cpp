/*
 * Passes notifications to the device platform and keeps a record of each one for resending.
 * ScheduleNotification() records, registers the channel and sends; ScheduleAllNotifications()
 * replays the records, either on request or when a permission grant arrives without a callback.
 * Cancelling touches only the platform, so the records survive it and can be replayed.
 */
#include "services/notifications/NotificationManager.h"

#include <algorithm>

namespace vimo {

platform::NotificationChannel NotificationManager::ChannelFor(const std::string& id) {
    platform::NotificationChannel c;
    c.Id = c.Name = c.Description = id;
    c.importance = platform::Importance::High;
    c.visibility = platform::LockScreenVisibility::Private;
    return c;
}

void NotificationManager::Send(const Notification& n) {
    if (!platform) return;
    platform::PlatformNotification p;
    p.Title = n.Title;
    p.Text = n.Text;
    p.SmallIcon = n.SmallIcon;
    p.LargeIcon = n.LargeIcon;
    p.FireTime = n.FireTime;
    p.RepeatIntervalSeconds = n.RepeatInterval;
    p.IntentData = n.Data;
    platform->SendNotification(p, n.ChannelId);
}

void NotificationManager::ScheduleNotification(const std::string& channel, const std::string& title,
                                               const std::string& text, std::time_t fireTime,
                                               const std::string& smallIcon, const std::string& largeIcon,
                                               std::optional<long long> repeatInterval,
                                               const std::string& data) {
    // The record is stored before the platform is checked, so a notice scheduled without a
    // platform can still go out in a later replay.
    Notifications.push_back({channel, title, text, smallIcon, largeIcon, fireTime, repeatInterval, data});
    // Android 8 and later drop a notification whose channel is not registered, so registration
    // comes before Send().
    if (platform) platform->RegisterNotificationChannel(ChannelFor(channel));
    Send(Notifications.back());
}

void NotificationManager::ScheduleAllNotifications() {
    // Without this cancel, notices still waiting on the platform would be doubled by the replay.
    CancelAllNotifications();
    if (!platform) return;
    std::vector<std::string> registered;
    for (const auto& n : Notifications)
        if (std::find(registered.begin(), registered.end(), n.ChannelId) == registered.end()) {
            // Records on channels a, b, a register a and b once each, yet all three are sent.
            registered.push_back(n.ChannelId);
            platform->RegisterNotificationChannel(ChannelFor(n.ChannelId));
        }
    for (const auto& n : Notifications) Send(n);
}

void NotificationManager::CancelAllNotifications() {
    if (platform) platform->CancelAllNotifications();
}

Routine NotificationManager::RequestPermission(std::function<void()> onPermissionGranted) {
    using platform::PermissionStatus;
    // The platform remembers the answer: once asked, never again.
    if (!platform || platform->GetPermissionStatus() != PermissionStatus::NotRequested) co_return;
    platform->RequestPermission();
    PermissionStatus status = platform->GetPermissionStatus();
    // The answer arrives while the game keeps running, so the status is polled once per frame
    // instead of blocking.
    while (status == PermissionStatus::RequestPending) {
        co_await NextFrame();
        status = platform->GetPermissionStatus();
    }
    if (status != PermissionStatus::Allowed) co_return;
    if (onPermissionGranted)
        onPermissionGranted();
    else
        ScheduleAllNotifications();
}

std::optional<platform::NotificationIntent> NotificationManager::CheckIfUserCameFromNotification() {
    // Without a platform the result is the same as for a launch that did not come from a
    // notification.
    return platform ? platform->GetLastIntent() : std::nullopt;
}

}  // namespace vimo
