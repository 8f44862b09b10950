/*
 * Records each request in memory and plays back a scripted permission, with no service or thread
 * behind it. Tests set the public fields, drive the interface and then inspect the lists.
 */
#include "platform/notifications/FakeNotificationPlatform.h"

#include <algorithm>

namespace vimo::platform {

int FakeNotificationPlatform::Count(const std::string& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void FakeNotificationPlatform::RegisterNotificationChannel(const NotificationChannel& channel) {
    calls.push_back("register");
    channels.push_back(channel);
}

int FakeNotificationPlatform::SendNotification(const PlatformNotification& notification,
                                               const std::string& channelId) {
    calls.push_back("send");
    pending.push_back({notification, channelId});
    return nextId_++;
}

void FakeNotificationPlatform::CancelAllNotifications() {
    calls.push_back("cancel all");
    pending.clear();
}

PermissionStatus FakeNotificationPlatform::GetPermissionStatus() {
    // With pendingReads at 2, the reads after a request find 2, 1 and 0 left: two still say
    // pending and the third gives answer.
    if (permission == PermissionStatus::RequestPending && readsLeft_-- <= 0) permission = answer;
    return permission;
}

void FakeNotificationPlatform::RequestPermission() {
    calls.push_back("request");
    permission = PermissionStatus::RequestPending;
    readsLeft_ = pendingReads;
}

}  // namespace vimo::platform
