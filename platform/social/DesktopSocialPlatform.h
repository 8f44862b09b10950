#pragma once
// The desktop's social SDK: there is no account to reach, so it is started as soon as it is asked,
// and an app activation joins the analytics queue (kind "social", name "fb_mobile_activate_app")
// to be uploaded with the other events.
#include "platform/analytics/DesktopEventLog.h"
#include "platform/social/SocialPlatform.h"

namespace vimo::platform {

class DesktopSocialPlatform : public SocialPlatform {
  public:
    explicit DesktopSocialPlatform(DesktopEventLog& log) : log_(log) {}

    bool IsInitialized() const override { return initialized_; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) override;
    void ActivateApp() override;

  private:
    DesktopEventLog& log_;
    bool initialized_ = false;
    std::function<void(bool)> hideUnity_;
};

}  // namespace vimo::platform
