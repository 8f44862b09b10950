#pragma once
// The consent flow's configuration, from the "consent" section of assets/config/settings.json:
// the geolocation service address and its time limit, the terms-of-use and privacy-policy pages,
// and the hashed ids of the test devices that the consent platform treats as in the EEA.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vimo {

namespace platform {
struct SettingsFile;
}

struct ConsentSettings {
    std::string geolocationUrl;
    double geolocationTimeoutSeconds = 5;
    std::string termsOfUseUrl;
    std::string privacyPolicyUrl;
    std::vector<std::string> testDeviceHashedIds;

    // A field of the wrong type (or a time limit out of range) is one error line naming the file
    // and the field, and keeps its default; so does all of it when the file or the section is
    // unusable: an empty address is then not looked up, and the lookup's failure is logged.
    static ConsentSettings FromSettings(std::shared_ptr<const platform::SettingsFile> file);
    static ConsentSettings Load(const std::filesystem::path& assetsDir);

    // The settings in use: loaded from the assets folder on first use, or set by a test.
    static ConsentSettings& Current();
    static void Set(ConsentSettings settings);
};

}  // namespace vimo
