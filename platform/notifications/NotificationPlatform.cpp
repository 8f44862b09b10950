/*
 * Finds the notification service of the current runtime and names permission states as text.
 */
#include "platform/notifications/NotificationPlatform.h"

#include "engine/core/Runtime.h"

namespace vimo::platform {

// Gives null when there is no current runtime, so callers must check before use.
NotificationPlatform* NotificationPlatform::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<NotificationPlatform>() : nullptr;
}

const char* ToString(PermissionStatus status) {
    switch (status) {
        case PermissionStatus::NotRequested:
            return "NotRequested";
        case PermissionStatus::Allowed:
            return "Allowed";
        case PermissionStatus::Denied:
            return "Denied";
        case PermissionStatus::DeniedDontAskAgain:
            return "DeniedDontAskAgain";
        case PermissionStatus::RequestPending:
            return "RequestPending";
        case PermissionStatus::Blocked:
            return "Blocked";
    }
    // Reached only by a value outside the enum. Having no default case lets compilers warn when a
    // new status is not handled.
    return "?";
}

}  // namespace vimo::platform
