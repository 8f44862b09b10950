// Arbitrary JSON as the game's settings file, given to every reader of a section: the desktop
// consent situation, the house ads (both networks), the ad units, the consent flow, the economy and
// the storage pass phrase. Only the pass phrase reader refuses a bad section, with a CipherError (a
// std::runtime_error) that says why; anything else escaping, a crash or undefined behaviour is a
// finding. What a defaulting reader gives must be in its range.
#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/economy/EconomySettings.h"
#include "libs/ads/AdManagerSettings.h"
#include "libs/storage/Crypto.h"
#include "platform/common/Settings.h"
#include "platform/consent/DesktopConsentPlatform.h"
#include "platform/house_ads/HouseAdNetwork.h"
#include "services/consent/ConsentSettings.h"

namespace {

using namespace vimo;

template <class F>
void Refusable(F&& read) {
    try {
        read();
    } catch (const std::runtime_error& e) {
        if (std::string(e.what()).empty()) std::abort();  // a refusal must say why
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Logger()->set_level(spdlog::level::off);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = std::make_shared<platform::SettingsFile>();
    file->path = "settings.json";
    file->root = nlohmann::json::parse(data, data + size, nullptr, false);
    if (file->root.is_discarded()) return 0;

    const auto consent = platform::DesktopConsentSituation::FromSettings(file);
    if (!(consent.formLoadSeconds >= 0 && consent.formLoadSeconds <= 3600)) std::abort();
    for (const char* network : {"max", "adMob"}) {
        const auto house = platform::HouseAdSettings::FromSettings(file, network);
        if (!(house.failureRate >= 0 && house.failureRate <= 1) || !std::isfinite(house.loadSeconds) ||
            !std::isfinite(house.revenuePerImpression))
            std::abort();
    }
    AdManagerSettings::FromSettings(file);
    const auto consentSettings = ConsentSettings::FromSettings(file);
    if (!(consentSettings.geolocationTimeoutSeconds > 0 && consentSettings.geolocationTimeoutSeconds <= 3600))
        std::abort();
    const auto economy = EconomySettings::FromSettings(file);
    if (!(economy.timeSourceTimeoutSeconds > 0 && economy.timeSourceTimeoutSeconds <= 3600)) std::abort();
    for (const auto& game : economy.otherGames)
        if (game.name.empty() || game.link.empty()) std::abort();

    // The pass phrase reader takes a folder: the input is written there as the settings file.
    static const std::string dir = "/tmp/vimo-settings-fuzz-" + std::to_string(getpid());
    static const bool made = (std::filesystem::create_directories(dir + "/config"), true);
    (void)made;
    std::ofstream(dir + "/config/settings.json", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    Refusable([&] { storage_settings::LoadPassPhrase(nullptr, dir); });
    return 0;
}
