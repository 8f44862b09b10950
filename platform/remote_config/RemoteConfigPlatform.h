#pragma once
// What the game uses of the remote configuration platform: the dependency check, one fetch, the
// activation of what was fetched, the active value of a key and the record of the last fetch.
// Every callback arrives on the main thread, in a frame after the call that asked for it (the
// dependency check may answer at once where there is nothing to check).
//
// The platform in use is a runtime service: RemoteConfigPlatform::Current().
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vimo::platform {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* ToString(DependencyStatus status);

// How one fetch ended.
enum class FetchTaskStatus { Completed, Faulted, Canceled };

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Invalid, Throttled, Error };

struct ConfigInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    std::string throttledEndTime;  // when throttled: until when, as the server said it
};

class RemoteConfigPlatform {
  public:
    virtual ~RemoteConfigPlatform() = default;
    static RemoteConfigPlatform* Current();

    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) = 0;
    // Fresh values unless the last fetch is younger than `cacheExpirationSeconds` (0: always fresh).
    virtual void FetchAsync(double cacheExpirationSeconds, std::function<void(FetchTaskStatus)> onDone) = 0;
    // Makes the last fetched values the active ones; true when they changed anything.
    virtual void ActivateAsync(std::function<void(bool)> onDone) = 0;
    // The active value of `key` as text; the empty text for a key the service does not define.
    virtual std::string GetValue(std::string_view key) const = 0;
    virtual ConfigInfo Info() const = 0;
};

// The reply of the remote configuration address: one JSON object of key -> text value. Anything
// else (not JSON, not an object, a value that is not a string) is refused as a whole with a reason
// naming what was wrong, so that a broken reply can never apply half of itself.
struct RemoteConfigDocument {
    std::optional<std::map<std::string, std::string, std::less<>>> values;
    std::string error;
};
RemoteConfigDocument ParseRemoteConfigDocument(std::string_view body);

}  // namespace vimo::platform
