#pragma once
// The come-back notification: the game's policy over NotificationManager. Scheduled at start and
// whenever the game goes to the background (unless the settings switch "AllowNotification" is 0),
// cancelled when it comes back; the permission to post is asked once, at level 2. The platform is
// the runtime's NotificationPlatform service when there is one; without it the requests are only
// recorded.
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "libs/utilities/SingletonBehaviour.h"
#include "services/notifications/NotificationManager.h"

namespace vimo {

class LocalNotificationController
    : public Cloneable<LocalNotificationController, SingletonBehaviour<LocalNotificationController>> {
  public:
    static constexpr const char* NOTIFICATION_CHANNEL_ID = "channel_id_001";
    static constexpr const char* NotificationStatusKey = "com.pelta.notificationStatus";
    static const char* const kComeBackTitle;
    static const char* const kComeBackText;

    // What was asked this run, in order: "init", "schedule", "cancel all", "request permission".
    std::vector<std::string> requests;
    // Notices sent since the last cancel.
    int pendingNotifications = 0;

    NotificationManager manager;
    // The wall clock the fire time is computed from (tests set their own).
    std::function<std::time_t()> wallClock = [] { return std::time(nullptr); };

    // The status switch (stored under NotificationStatusKey, 1 = allowed).
    bool IsNotificationsAllowed();
    void IsNotificationsAllowed(bool value);

    void Init();
    void SetNotification();
    void CancelAllNotifications();
    void RequestPermissionAndScheduleNotifications();

  private:
    platform::NotificationPlatform* Platform();
    Routine ReportOpenedWhenAnalyticsIsUp(std::string channel);

    std::optional<bool> _isNotificationsAllowed;
};

}  // namespace vimo
