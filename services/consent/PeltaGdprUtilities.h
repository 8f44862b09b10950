#pragma once
// Whether the device is in a region that gets the game's own consent dialog: California or
// Virginia by the IP geolocation service in settings. The answer is stored once found, so the
// service is asked at most once per run and never again once a result is stored.
#include <optional>
#include <string>
#include <string_view>

namespace vimo {

class PeltaGdprUtilities {
  public:
    static inline const std::string IsCustomGdprRegionKey = "com.pelta.isCustomGdprRegion";

    struct IPInfo {
        std::string country;
        std::string region;
    };

    // Main thread. May ask the geolocation service and wait for its reply (up to the time limit
    // in settings).
    static bool IsCustomGdprRegion();
    static void SetCustomGdprRegion();

    // The reply must be a JSON object; its "country" and "region" texts are read (a member that
    // is absent or not a text reads as empty). Anything else is a failure described in `error`.
    static std::optional<IPInfo> ParseIPInfo(std::string_view body, std::string* error = nullptr);
    static bool IsCustomRegion(const IPInfo& info);

    // Forgets the result held for this run (a new run; tests).
    static void ResetForNewRun() { _isCustomGdprRegion.reset(); }

  private:
    static inline std::optional<bool> _isCustomGdprRegion;
};

}  // namespace vimo
