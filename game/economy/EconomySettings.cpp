#include "game/economy/EconomySettings.h"

#include <fstream>
#include <memory>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "libs/storage/Crypto.h"
#include "platform/common/Settings.h"

namespace vimo {

namespace {
std::unique_ptr<EconomySettings>& Slot() {
    static std::unique_ptr<EconomySettings> slot;
    return slot;
}

std::string Text(const nlohmann::json& section, const char* field) {
    auto it = section.find(field);
    if (it == section.end() || !it->is_string() || it->get<std::string>().empty())
        throw std::runtime_error(std::string("\"economy\" -> \"") + field + "\" must be a text");
    return it->get<std::string>();
}
}  // namespace

EconomySettings EconomySettings::FromJson(const nlohmann::json& economy) {
    if (!economy.is_object()) throw std::runtime_error("\"economy\" must be an object");
    EconomySettings s;
    s.timeSourceUrl = Text(economy, "timeSourceUrl");
    auto t = economy.find("timeSourceTimeoutSeconds");
    if (t == economy.end() || !t->is_number() || t->get<double>() <= 0)
        throw std::runtime_error("\"economy\" -> \"timeSourceTimeoutSeconds\" must be a positive number");
    s.timeSourceTimeoutSeconds = t->get<double>();
    s.supportMail = Text(economy, "supportMail");
    s.storePageUrl = Text(economy, "storePageUrl");
    s.shareLink = Text(economy, "shareLink");
    s.socialAppUrl = Text(economy, "socialAppUrl");
    s.socialWebUrl = Text(economy, "socialWebUrl");
    if (auto games = economy.find("otherGames"); games != economy.end()) {
        if (!games->is_array()) throw std::runtime_error("\"economy\" -> \"otherGames\" must be a list");
        for (size_t i = 0; i < games->size(); ++i) {
            const auto& g = (*games)[i];
            const std::string where = "otherGames[" + std::to_string(i) + "]";
            if (!g.is_object())
                throw std::runtime_error("\"economy\" -> \"" + where + "\" must be an object");
            try {
                s.otherGames.push_back(
                    {Text(g, "name"), Text(g, "title"), Text(g, "link"), Text(g, "color")});
            } catch (const std::runtime_error& e) {
                throw std::runtime_error(where + ": " + e.what());
            }
        }
    }
    return s;
}

EconomySettings EconomySettings::Load(const std::filesystem::path& assetsDir) {
    const auto file = assetsDir / "config" / "settings.json";
    const auto settings = platform::SettingsFile::Load(file);
    if (!settings->error.empty()) throw std::runtime_error(settings->error);
    const nlohmann::json& json = settings->root;
    if (!json.is_object()) throw std::runtime_error(file.string() + " must hold a JSON object");
    auto economy = json.find("economy");
    if (economy == json.end()) throw std::runtime_error(file.string() + ": missing \"economy\"");
    try {
        return FromJson(*economy);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

EconomySettings& EconomySettings::Current() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<EconomySettings>();
        try {
            *slot = Load(storage_settings::AssetsDirectory());
        } catch (const std::exception& e) {
            Debug::LogError(std::string("Economy settings: ") + e.what());
        }
    }
    return *slot;
}

void EconomySettings::Set(EconomySettings settings) {
    Slot() = std::make_unique<EconomySettings>(std::move(settings));
}

}  // namespace vimo
