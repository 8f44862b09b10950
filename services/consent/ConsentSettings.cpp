#include "services/consent/ConsentSettings.h"

#include <fstream>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "libs/storage/Crypto.h"
#include "platform/common/Settings.h"

namespace vimo {

namespace {

std::string Text(const nlohmann::json& obj, const char* name) {
    auto it = obj.find(name);
    if (it == obj.end()) throw std::runtime_error(std::string("missing \"consent\" -> \"") + name + "\"");
    if (!it->is_string())
        throw std::runtime_error(std::string("\"consent\" -> \"") + name + "\" must be a text");
    return it->get<std::string>();
}

std::unique_ptr<ConsentSettings>& Slot() {
    static std::unique_ptr<ConsentSettings> slot;
    return slot;
}

}  // namespace

ConsentSettings ConsentSettings::FromJson(const nlohmann::json& consent) {
    if (!consent.is_object()) throw std::runtime_error("\"consent\" must be an object");
    ConsentSettings s;
    s.geolocationUrl = Text(consent, "geolocationUrl");
    s.termsOfUseUrl = Text(consent, "termsOfUseUrl");
    s.privacyPolicyUrl = Text(consent, "privacyPolicyUrl");
    auto t = consent.find("geolocationTimeoutSeconds");
    if (t == consent.end() || !t->is_number() || t->get<double>() <= 0)
        throw std::runtime_error("\"consent\" -> \"geolocationTimeoutSeconds\" must be a positive number");
    s.geolocationTimeoutSeconds = t->get<double>();
    auto ids = consent.find("testDeviceHashedIds");
    if (ids == consent.end() || !ids->is_array())
        throw std::runtime_error("\"consent\" -> \"testDeviceHashedIds\" must be a list of texts");
    for (const auto& id : *ids) {
        if (!id.is_string())
            throw std::runtime_error("\"consent\" -> \"testDeviceHashedIds\" must be a list of texts");
        s.testDeviceHashedIds.push_back(id.get<std::string>());
    }
    return s;
}

ConsentSettings ConsentSettings::Load(const std::filesystem::path& assetsDir) {
    const auto file = assetsDir / "config" / "settings.json";
    const auto settings = platform::SettingsFile::Load(file);
    if (!settings->error.empty()) throw std::runtime_error(settings->error);
    const nlohmann::json& json = settings->root;
    if (!json.is_object()) throw std::runtime_error(file.string() + " must hold a JSON object");
    auto consent = json.find("consent");
    if (consent == json.end()) throw std::runtime_error(file.string() + ": missing \"consent\"");
    try {
        return FromJson(*consent);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

ConsentSettings& ConsentSettings::Current() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<ConsentSettings>();
        try {
            *slot = Load(storage_settings::AssetsDirectory());
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Consent settings: ") + e.what());
        }
    }
    return *slot;
}

void ConsentSettings::Set(ConsentSettings settings) {
    Slot() = std::make_unique<ConsentSettings>(std::move(settings));
}

}  // namespace vimo
