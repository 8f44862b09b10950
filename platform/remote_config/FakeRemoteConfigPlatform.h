#pragma once
// A remote configuration platform for tests. The dependency check answers at once with `status`
// unless `holdDependencyCheck` is set; a fetch waits until the test calls FinishFetch, which
// delivers on the caller's thread (tests run it on the main thread between frames). Activation
// answers at once with the staged values made active.
#include <map>
#include <string>

#include "platform/remote_config/RemoteConfigPlatform.h"

namespace vimo::platform {

class FakeRemoteConfigPlatform : public RemoteConfigPlatform {
  public:
    DependencyStatus status = DependencyStatus::Available;
    bool holdDependencyCheck = false;
    // What the next fetch brings once it completes.
    std::map<std::string, std::string, std::less<>> served;
    ConfigInfo info;

    int dependencyChecks = 0;
    int fetches = 0;
    int activations = 0;
    double lastCacheExpiration = -1;

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) override;
    void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskStatus)> onDone) override;
    void ActivateAsync(std::function<void(bool)> onDone) override;
    std::string GetValue(std::string_view key) const override;
    ConfigInfo Info() const override { return info; }

    void FinishDependencyCheck();
    bool fetchPending() const { return static_cast<bool>(pendingFetch_); }
    // Ends the pending fetch: Completed stages `served` for activation; Faulted records a failure
    // unless the test set `info` itself; Canceled leaves `info` as it is.
    void FinishFetch(FetchTaskStatus how);

  private:
    std::function<void(DependencyStatus)> pendingCheck_;
    std::function<void(FetchTaskStatus)> pendingFetch_;
    std::map<std::string, std::string, std::less<>> fetched_, active_;
};

}  // namespace vimo::platform
