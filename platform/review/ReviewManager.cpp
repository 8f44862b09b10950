/*
 * Stands in for a store's review flow by opening the store page through the opener, and names the
 * result codes. A request checks that a page and an opener exist and hands out the info object
 * that the launch then demands. Both callbacks run before the call returns.
 */
#include "platform/review/ReviewManager.h"

#include "engine/services/UrlOpener.h"

namespace vimo::platform {

const char* ToString(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::ErrorRequestFlowFailed:
            return "ErrorRequestFlowFailed";
        case ReviewErrorCode::ErrorLaunchFailed:
            return "ErrorLaunchFailed";
        case ReviewErrorCode::PlayStoreNotFound:
            return "PlayStoreNotFound";
        case ReviewErrorCode::ErrorUnknown:
            return "ErrorUnknown";
    }
    // Reached only by a value outside the listed codes, such as a cast integer.
    return "ErrorUnknown";
}

void DesktopReviewManager::RequestReviewFlow(RequestCallback onDone) {
    // Without a store page or an opener there is nothing to launch.
    if (storePageUrl_.empty() || !opener_) {
        onDone(ReviewErrorCode::PlayStoreNotFound, nullptr);
        return;
    }
    onDone(ReviewErrorCode::NoError, std::make_shared<PlayReviewInfo>());
}

void DesktopReviewManager::LaunchReviewFlow(std::shared_ptr<PlayReviewInfo> info, LaunchCallback onDone) {
    if (!info || !opener_ || !opener_->Open(storePageUrl_)) {
        onDone(ReviewErrorCode::ErrorLaunchFailed);
        return;
    }
    onDone(ReviewErrorCode::NoError);
}

}  // namespace vimo::platform
