#pragma once
// What the game uses of the device's local notifications: channels, notifications sent for a fire
// time, cancelling everything, the notification that opened the app, and the permission to post.
// All calls are made on the main thread and return at once; an implementation that talks to a
// service does so on a thread of its own.
//
// Implementations: DesktopNotifications (the desktop's notification service, with the desktop's
// timer service for notices due after the game has quit), FakeNotificationPlatform for tests, and
// on a phone a bridge to the system's notification manager. The one in use is a runtime service:
// NotificationPlatform::Current().
#include <ctime>
#include <optional>
#include <string>

namespace vimo::platform {

enum class PermissionStatus { NotRequested, Allowed, Denied, DeniedDontAskAgain, RequestPending, Blocked };
const char* ToString(PermissionStatus status);

enum class Importance { Low, Default, High };
enum class LockScreenVisibility { Public, Private, Secret };

struct NotificationChannel {
    std::string Id, Name, Description;
    Importance importance = Importance::Default;
    bool CanBypassDnd = false, CanShowBadge = false, EnableLights = false, EnableVibration = false;
    LockScreenVisibility visibility = LockScreenVisibility::Private;
};

struct PlatformNotification {
    std::string Title, Text, SmallIcon, LargeIcon;
    std::time_t FireTime = 0;
    std::optional<long long> RepeatIntervalSeconds;
    std::string IntentData;
    bool ShowTimestamp = true;
    bool ShowInForeground = false;
    bool ShouldAutoCancel = false;
};

// The notification the app was opened from.
struct NotificationIntent {
    std::string ChannelId;
    std::string IntentData;
};

class NotificationPlatform {
  public:
    virtual ~NotificationPlatform() = default;
    static NotificationPlatform* Current();

    virtual void RegisterNotificationChannel(const NotificationChannel& channel) = 0;
    // Returns the platform's id of the notification.
    virtual int SendNotification(const PlatformNotification& notification, const std::string& channelId) = 0;
    // Cancels every notification of the app, scheduled or on screen, this run's and earlier runs'.
    virtual void CancelAllNotifications() = 0;
    virtual std::optional<NotificationIntent> GetLastIntent() = 0;
    virtual PermissionStatus GetPermissionStatus() = 0;
    // Creates a permission request: the status reads RequestPending until the answer is in.
    virtual void RequestPermission() = 0;
};

}  // namespace vimo::platform
