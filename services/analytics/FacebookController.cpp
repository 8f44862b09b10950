/*
 * Starts the social SDK, or only activates the app if it is already running, and raises
 * OnFacebookInitialized on each path once the outcome is known.
 */
#include "services/analytics/FacebookController.h"

#include "engine/core/Log.h"
#include "platform/social/SocialPlatform.h"

namespace vimo {

void FacebookController::InitializeFacebookSdk() {
    auto* social = platform::SocialPlatform::Current();
    if (!social) {
        OnFacebookInitialized.Invoke();
        return;
    }
    if (social->IsInitialized()) {
        social->ActivateApp();
        OnFacebookInitialized.Invoke();
        return;
    }
    social->Init(
        [] {
            // Looked up again rather than captured, since the platform found before Init may no
            // longer be the current one.
            auto* now = platform::SocialPlatform::Current();
            if (now && now->IsInitialized())
                now->ActivateApp();
            else
                Debug::LogError("Failed to Initialize the Facebook SDK");
            OnFacebookInitialized.Invoke();
        },
        [](bool shown) { Debug::Log(shown ? "Game resumed" : "Game paused"); });
}

}  // namespace vimo
