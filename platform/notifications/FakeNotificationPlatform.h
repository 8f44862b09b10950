#pragma once
// A scriptable notification platform for tests: it keeps what is pending (sent and not cancelled),
// every call in order, and answers a permission request with the scripted status after the
// scripted number of status reads.
#include <optional>
#include <string>
#include <vector>

#include "platform/notifications/NotificationPlatform.h"

namespace vimo::platform {

class FakeNotificationPlatform : public NotificationPlatform {
  public:
    // ---- script
    PermissionStatus permission = PermissionStatus::NotRequested;
    PermissionStatus answer = PermissionStatus::Allowed;  // what a request ends in
    int pendingReads = 2;                                 // status reads that still say pending
    std::optional<NotificationIntent> openedFrom;

    // ---- what was asked
    struct Sent {
        PlatformNotification notification;
        std::string channelId;
    };
    std::vector<Sent> pending;
    std::vector<NotificationChannel> channels;  // every registration, in order
    std::vector<std::string> calls;             // "register", "send", "cancel all", "request"
    int Count(const std::string& call) const;

    void RegisterNotificationChannel(const NotificationChannel& channel) override;
    int SendNotification(const PlatformNotification& notification, const std::string& channelId) override;
    void CancelAllNotifications() override;
    std::optional<NotificationIntent> GetLastIntent() override { return openedFrom; }
    PermissionStatus GetPermissionStatus() override;
    void RequestPermission() override;

  private:
    int nextId_ = 1;
    int readsLeft_ = 0;
};

}  // namespace vimo::platform
