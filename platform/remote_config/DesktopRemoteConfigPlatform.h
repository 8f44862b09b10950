#pragma once
// The desktop's remote configuration: a JSON object of key -> text value fetched over HTTP from
// the address in settings ("remoteConfig.url", time limit "remoteConfig.timeoutSeconds"). There is
// nothing to install, so the dependency check answers "available" at once when an address is set
// and "UnavailableOther" when none is.
//
// A reply that fails, times out or is not such an object ends the fetch as faulted and leaves the
// fetched and the active values as they were. A 429 reply counts as throttled until the time its
// Retry-After gives. Activated values live for the run; the tunables keep them in the preference
// store.
#include <map>
#include <memory>
#include <string>

#include "platform/remote_config/RemoteConfigPlatform.h"

namespace vimo {
class HttpClient;
}

namespace vimo::platform {

class DesktopRemoteConfigPlatform : public RemoteConfigPlatform {
  public:
    struct Options {
        std::string url;
        double timeoutSeconds = 10;
    };
    // From settings; a missing section leaves the address empty (and says so in the log).
    static Options FromSettings();

    // `http` must outlive this platform; its callbacks run on the main thread.
    DesktopRemoteConfigPlatform(HttpClient& http, Options options);
    ~DesktopRemoteConfigPlatform() override { *alive_ = false; }

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) override;
    void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskStatus)> onDone) override;
    void ActivateAsync(std::function<void(bool)> onDone) override;
    std::string GetValue(std::string_view key) const override;
    ConfigInfo Info() const override { return info_; }

  private:
    HttpClient& http_;
    Options options_;
    ConfigInfo info_;
    std::map<std::string, std::string, std::less<>> fetched_, active_;
    bool fetchedSinceActivation_ = false;
    // A reply that arrives after the platform is gone finds this false and is dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vimo::platform
