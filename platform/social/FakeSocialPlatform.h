#pragma once
// A social SDK for tests: its start succeeds or fails as told, at once or when the test says
// (`Complete`), and it counts the activations reported.
#include <functional>

#include "platform/social/SocialPlatform.h"

namespace vimo::platform {

class FakeSocialPlatform : public SocialPlatform {
  public:
    bool startSucceeds = true;
    bool completeAtOnce = true;
    bool initialized = false;
    int starts = 0;
    int activations = 0;
    std::function<void(bool)> hideUnity;

    bool IsInitialized() const override { return initialized; }
    void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) override {
        ++starts;
        pending_ = std::move(onInitComplete);
        hideUnity = std::move(onHideUnity);
        if (completeAtOnce) Complete();
    }
    void Complete() {
        initialized = startSucceeds;
        if (auto cb = std::move(pending_)) cb();
    }
    void ActivateApp() override { ++activations; }

  private:
    std::function<void()> pending_;
};

}  // namespace vimo::platform
