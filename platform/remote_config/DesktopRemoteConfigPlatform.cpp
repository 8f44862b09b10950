/*
 * Fetches a set of text values over HTTP and serves them in two stages. A good reply lands in
 * fetched_, and GetValue() sees it only after ActivateAsync() has copied it to active_. Each fetch
 * also records its outcome in info_ before its callback runs, so the callback can read Info() for
 * the reason.
 */
#include "platform/remote_config/DesktopRemoteConfigPlatform.h"

#include <chrono>
#include <ctime>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "platform/common/Settings.h"

namespace vimo::platform {

namespace {
// "Retry-After" in seconds (the form servers use for throttling) turned into a UTC time; a date or
// anything else is passed on as the server wrote it.
std::string ThrottledUntil(const HttpResult& r) {
    // "120" is read whole and becomes the time two minutes from now. "120s" stops after three of
    // its four characters and is returned unchanged, as is a negative number. A missing header or
    // a date makes stol throw, and the text comes back as it was.
    const std::string after = r.headers.Get("Retry-After").value_or("");
    long seconds = 0;
    try {
        size_t used = 0;
        seconds = std::stol(after, &used);
        if (used != after.size() || seconds < 0) return after;
    } catch (const std::exception&) {
        return after;
    }
    const std::time_t until =
        std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()) + seconds;
    std::tm utc{};
    gmtime_r(&until, &utc);
    // tm_year counts from 1900 and tm_mon from 0, hence the two additions.
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} UTC", utc.tm_year + 1900, utc.tm_mon + 1,
                       utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
}
}  // namespace

DesktopRemoteConfigPlatform::Options DesktopRemoteConfigPlatform::FromSettings() {
    std::string where;
    const nlohmann::json s = SettingsSection("remoteConfig", &where);
    Options o;
    if (!s.is_object()) {
        Debug::LogWarning("remote configuration: no settings at " + where + "; nothing is fetched");
        return o;
    }
    // A missing entry or one of the wrong type keeps its default: an empty address, or 10 seconds
    // for the time limit.
    if (s.contains("url") && s["url"].is_string()) o.url = s["url"].get<std::string>();
    if (s.contains("timeoutSeconds") && s["timeoutSeconds"].is_number())
        o.timeoutSeconds = s["timeoutSeconds"].get<double>();
    return o;
}

DesktopRemoteConfigPlatform::DesktopRemoteConfigPlatform(HttpClient& http, Options options)
    : http_(http), options_(std::move(options)) {}

void DesktopRemoteConfigPlatform::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> onDone) {
    if (onDone)
        onDone(options_.url.empty() ? DependencyStatus::UnavailableOther : DependencyStatus::Available);
}

void DesktopRemoteConfigPlatform::FetchAsync(double /*cacheExpirationSeconds: every fetch is fresh here*/,
                                             std::function<void(FetchTaskStatus)> onDone) {
    info_.lastFetchStatus = LastFetchStatus::Pending;
    http_.Get(options_.url, options_.timeoutSeconds,
              [this, alive = alive_, onDone = std::move(onDone)](const HttpResult& r) {
                  // This test must come before any use of a member, because the captured this may
                  // be gone by now. The lambda shares ownership of the flag, so the flag itself
                  // can still be read.
                  if (!*alive) return;
                  auto fail = [&](FetchFailureReason reason, const std::string& why) {
                      Debug::LogWarning("remote configuration: " + options_.url + ": " + why);
                      info_.lastFetchStatus = LastFetchStatus::Failure;
                      info_.lastFetchFailureReason = reason;
                      // info_ records a failure in both cases; only the callback tells a cancelled
                      // request from a faulted one.
                      if (onDone) onDone(r.cancelled ? FetchTaskStatus::Canceled : FetchTaskStatus::Faulted);
                  };
                  // Tested ahead of the general checks so that the Throttled reason and the end
                  // time are recorded instead of a plain Error.
                  if (r.statusCode == 429) {
                      info_.throttledEndTime = ThrottledUntil(r);
                      return fail(FetchFailureReason::Throttled, "throttled until " + info_.throttledEndTime);
                  }
                  if (!r.ok())
                      return fail(FetchFailureReason::Error,
                                  r.errorText + (r.detail.empty() ? "" : " (" + r.detail + ")"));
                  if (r.statusCode != 200)
                      return fail(FetchFailureReason::Error, "status " + std::to_string(r.statusCode));
                  RemoteConfigDocument doc = ParseRemoteConfigDocument(r.body);
                  if (!doc.values) return fail(FetchFailureReason::Error, "reply refused: " + doc.error);
                  // Replaces the whole staged set, so a key absent from the new reply disappears
                  // at the next activation.
                  fetched_ = std::move(*doc.values);
                  fetchedSinceActivation_ = true;
                  info_.lastFetchStatus = LastFetchStatus::Success;
                  if (onDone) onDone(FetchTaskStatus::Completed);
              });
}

void DesktopRemoteConfigPlatform::ActivateAsync(std::function<void(bool)> onDone) {
    bool changed = false;
    // Without a new fetch since the last activation nothing is copied and the answer is false. A
    // fetch that brought the same values also answers false.
    if (fetchedSinceActivation_) {
        changed = active_ != fetched_;
        active_ = fetched_;
        fetchedSinceActivation_ = false;
    }
    if (onDone) onDone(changed);
}

std::string DesktopRemoteConfigPlatform::GetValue(std::string_view key) const {
    // The map's transparent comparison lets the string_view be looked up without building a
    // string.
    auto it = active_.find(key);
    return it == active_.end() ? std::string() : it->second;
}

}  // namespace vimo::platform
