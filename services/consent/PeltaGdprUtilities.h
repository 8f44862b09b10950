#pragma once
// Whether the device is in a region that gets the game's own consent dialog: California or
// Virginia by the IP geolocation service in settings. The answer is stored once found, so the
// service is asked at most once per run and never again once a result is stored.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/HttpClient.h"

namespace vimo {

class PeltaGdprUtilities {
  public:
    static inline const std::string IsCustomGdprRegionKey = "com.pelta.isCustomGdprRegion";

    struct IPInfo {
        std::string country;
        std::string region;
    };

    // Main thread; never waits. Answers at once when the result is held or stored; otherwise asks
    // the geolocation service (one request, however many callers wait) and answers each caller in
    // the frame its reply, failure or time limit (in settings) arrives.
    static void IsCustomGdprRegion(std::function<void(bool)> onResult);
    // Starts the lookup through the runtime's web client; `onDone` runs once it has ended, with
    // the result held (a failure holds false for this run and stores nothing).
    static void SetCustomGdprRegion(std::function<void()> onDone = {});
    // The result held this run, or the stored one; empty while neither exists.
    static std::optional<bool> KnownCustomGdprRegion();

    // The reply must be a JSON object; its "country" and "region" texts are read (a member that
    // is absent or not a text reads as empty). Anything else is a failure described in `error`.
    static std::optional<IPInfo> ParseIPInfo(std::string_view body, std::string* error = nullptr);
    static bool IsCustomRegion(const IPInfo& info);

    // Forgets the result held for this run and any lookup under way (a new run; tests).
    static void ResetForNewRun();

  private:
    static void Finish(std::optional<bool> stored, const std::string& failure);

    static inline std::optional<bool> _isCustomGdprRegion;
    static inline std::vector<std::function<void(bool)>> _waiting;
    static inline HttpRequest _lookup;
    static inline bool _lookupRunning = false;
};

}  // namespace vimo
