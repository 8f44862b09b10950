/*
 * Completes the start within the call itself and passes app activations to the event log, warning
 * when the log does not take one.
 */
#include "platform/social/DesktopSocialPlatform.h"

#include "engine/core/Log.h"

namespace vimo::platform {

void DesktopSocialPlatform::Init(std::function<void()> onInitComplete,
                                 std::function<void(bool)> onHideUnity) {
    // Set before the callback, which may ask IsInitialized().
    initialized_ = true;
    hideUnity_ = std::move(onHideUnity);
    if (onInitComplete) onInitComplete();
}

void DesktopSocialPlatform::ActivateApp() {
    if (!log_.Record("social", "fb_mobile_activate_app", nlohmann::json::object()))
        Debug::LogWarning("The app activation could not be queued for upload.");
}

}  // namespace vimo::platform
