#pragma once
// The social SDK's start: the ad manager's start-up calls InitializeFacebookSdk right after the ad
// facade has started. OnFacebookInitialized is raised once each call is over, whether or not the
// SDK could be started; "Game paused" / "Game resumed" are logged as the SDK sees the game hidden
// and shown again.
#include "engine/core/Event.h"

namespace vimo {

class FacebookController {
  public:
    static inline Event<> OnFacebookInitialized;

    // Without a social platform in the runtime there is nothing to start: the event is still raised,
    // so whoever waits on it goes on.
    static void InitializeFacebookSdk();
};

}  // namespace vimo
