/*
 * Plays the remote configuration service under a test's control, holding callbacks until the test
 * finishes the step. Values move from served to fetched_ when a fetch completes, then to active_
 * on activation, and the public counters record the calls made.
 */
#include "platform/remote_config/FakeRemoteConfigPlatform.h"

#include <utility>

namespace vimo::platform {

void FakeRemoteConfigPlatform::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
    ++dependencyChecks;
    pendingCheck_ = std::move(onDone);
    if (!holdDependencyCheck) FinishDependencyCheck();
}

void FakeRemoteConfigPlatform::FinishDependencyCheck() {
    // The exchange empties the slot before the call, so the callback may start another check, and
    // finishing twice calls it only once.
    if (auto done = std::exchange(pendingCheck_, nullptr)) done(status);
}

void FakeRemoteConfigPlatform::FetchAsync(double cacheExpirationSeconds,
                                          std::function<void(FetchTaskStatus)> onDone) {
    ++fetches;
    lastCacheExpiration = cacheExpirationSeconds;
    info.lastFetchStatus = LastFetchStatus::Pending;
    pendingFetch_ = std::move(onDone);
}

void FakeRemoteConfigPlatform::FinishFetch(FetchTaskStatus how) {
    if (how == FetchTaskStatus::Completed) {
        // Copied when the fetch finishes, so changes a test makes to served while it is pending
        // still count.
        fetched_ = served;
        info.lastFetchStatus = LastFetchStatus::Success;
    } else if (how == FetchTaskStatus::Faulted && info.lastFetchStatus == LastFetchStatus::Pending) {
        info.lastFetchStatus = LastFetchStatus::Failure;
        info.lastFetchFailureReason = FetchFailureReason::Error;
    }
    if (auto done = std::exchange(pendingFetch_, nullptr)) done(how);
}

void FakeRemoteConfigPlatform::ActivateAsync(std::function<void(bool)> onDone) {
    ++activations;
    // A second activation in a row finds equal maps and reports false.
    const bool changed = active_ != fetched_;
    active_ = fetched_;
    if (onDone) onDone(changed);
}

std::string FakeRemoteConfigPlatform::GetValue(std::string_view key) const {
    auto it = active_.find(key);
    return it == active_.end() ? std::string() : it->second;
}

}  // namespace vimo::platform
