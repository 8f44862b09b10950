#pragma once
// The consent flow's configuration, from the "consent" section of assets/config/settings.json:
// the geolocation service address and its time limit, the terms-of-use and privacy-policy pages,
// and the hashed ids of the test devices that the consent platform treats as in the EEA.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vimo {

struct ConsentSettings {
    std::string geolocationUrl;
    double geolocationTimeoutSeconds = 5;
    std::string termsOfUseUrl;
    std::string privacyPolicyUrl;
    std::vector<std::string> testDeviceHashedIds;

    // Throws std::runtime_error naming the field when one is missing or of the wrong type.
    static ConsentSettings FromJson(const nlohmann::json& consent);
    static ConsentSettings Load(const std::filesystem::path& assetsDir);

    // The settings in use: loaded from the assets folder on first use (an unreadable file is
    // logged and leaves everything empty, so the lookups fail and are logged), or set by a test.
    static ConsentSettings& Current();
    static void Set(ConsentSettings settings);
};

}  // namespace vimo
