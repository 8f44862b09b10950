/*
 * Reads the consent section into a plain struct and keeps one instance for the process. Current
 * loads it on first use; after an earlier Set no file is read.
 */
#include "services/consent/ConsentSettings.h"

#include <memory>

#include "libs/storage/Crypto.h"
#include "platform/common/Settings.h"

namespace vimo {

namespace {

// An empty pointer means not loaded yet, which a plain object could not express.
std::unique_ptr<ConsentSettings>& Slot() {
    static std::unique_ptr<ConsentSettings> slot;
    return slot;
}

}  // namespace

ConsentSettings ConsentSettings::FromSettings(std::shared_ptr<const platform::SettingsFile> file) {
    const auto consent = platform::SettingsFields::Section(std::move(file), "consent", "ConsentSettings");
    ConsentSettings s;
    s.geolocationUrl = consent.Text("geolocationUrl", s.geolocationUrl);
    // The present value serves as the fallback: a limit of 0 lies below 0.001, so 5 seconds stay
    // in force.
    s.geolocationTimeoutSeconds =
        consent.Number("geolocationTimeoutSeconds", s.geolocationTimeoutSeconds, 0.001, 3600);
    s.termsOfUseUrl = consent.Text("termsOfUseUrl", s.termsOfUseUrl);
    s.privacyPolicyUrl = consent.Text("privacyPolicyUrl", s.privacyPolicyUrl);
    s.testDeviceHashedIds = consent.Texts("testDeviceHashedIds");
    return s;
}

ConsentSettings ConsentSettings::Load(const std::filesystem::path& assetsDir) {
    return FromSettings(platform::SettingsFile::Load(assetsDir / "config" / "settings.json"));
}

ConsentSettings& ConsentSettings::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<ConsentSettings>(Load(storage_settings::AssetsDirectory()));
    return *slot;
}

// Replaces the object, so a reference obtained earlier from Current() is no longer valid.
void ConsentSettings::Set(ConsentSettings settings) {
    Slot() = std::make_unique<ConsentSettings>(std::move(settings));
}

}  // namespace vimo
