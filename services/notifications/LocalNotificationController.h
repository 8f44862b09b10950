#pragma once
// The come-back notification. No notification service is linked here: scheduling and cancelling
// are recorded (the count of pending notifications and every request), nothing is shown, and the
// permission is never granted.
#include <string>
#include <vector>

#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class LocalNotificationController : public SingletonBehaviour<LocalNotificationController> {
  public:
    // What was asked of the platform this run, in order: "init", "schedule", "cancel all",
    // "request permission".
    std::vector<std::string> requests;
    int pendingNotifications = 0;

    bool IsNotificationsAllowed() const;
    void Init();
    void SetNotification();
    void CancelAllNotifications();
    void RequestPermissionAndScheduleNotifications();

    std::unique_ptr<Component> Clone() const override { return CloneAs(*this); }
};

}  // namespace vimo
