#pragma once
// What the game uses of the social SDK: whether it is started, starting it (with a call when the
// start is over, successful or not, and a call each time the game is hidden or shown again), and
// reporting that the app was activated. Callbacks arrive on the main thread, as on the phone.
//
// The platform in use is a runtime service: SocialPlatform::Current().
#include <functional>

namespace vimo::platform {

class SocialPlatform {
  public:
    virtual ~SocialPlatform() = default;
    static SocialPlatform* Current();

    virtual bool IsInitialized() const = 0;
    virtual void Init(std::function<void()> onInitComplete, std::function<void(bool shown)> onHideUnity) = 0;
    virtual void ActivateApp() = 0;
};

}  // namespace vimo::platform
