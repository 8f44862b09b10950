#pragma once
// A general scheduler over the device's notification platform that remembers every notification it
// sent during the run, so that all of them can be sent again after the permission arrives.
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "platform/notifications/NotificationPlatform.h"

namespace vimo {

class NotificationManager {
  public:
    struct Notification {
        std::string ChannelId, Title, Text, SmallIcon, LargeIcon;
        std::time_t FireTime = 0;
        std::optional<long long> RepeatInterval;  // seconds; none: fires once
        std::string Data;
    };

    // Every notification scheduled this run, in order; duplicates stay.
    std::vector<Notification> Notifications;

    // The platform may be null (nothing linked): the list is still kept.
    platform::NotificationPlatform* platform = nullptr;

    void ScheduleNotification(const std::string& channel, const std::string& title, const std::string& text,
                              std::time_t fireTime, const std::string& smallIcon,
                              const std::string& largeIcon, std::optional<long long> repeatInterval,
                              const std::string& data);
    // Cancels everything, registers each channel of the list once, then sends every record again.
    void ScheduleAllNotifications();
    void CancelAllNotifications();
    // The permission routine (the caller starts it): asks only when never asked before, waits a
    // frame at a time while the answer is pending, and runs onPermissionGranted (or, without one,
    // ScheduleAllNotifications) when it is allowed.
    Routine RequestPermission(std::function<void()> onPermissionGranted);
    std::optional<platform::NotificationIntent> CheckIfUserCameFromNotification();

    // The one channel configuration every notification of the game uses.
    static platform::NotificationChannel ChannelFor(const std::string& id);

  private:
    void Send(const Notification& n);
};

}  // namespace vimo
