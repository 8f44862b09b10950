#pragma once
// The addresses the economy reaches out to, from the "economy" section of
// assets/config/settings.json: the daily gift's time source and its time limit, the support mail,
// the store page of the game and the share link.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vimo {

struct EconomySettings {
    // Any plain HTTP server whose replies carry a Date header.
    std::string timeSourceUrl;
    double timeSourceTimeoutSeconds = 10;
    std::string supportMail;
    std::string storePageUrl;  // market://details?id=<application id>
    std::string shareLink;
    // The social account: the network app's deep link, and the same profile on the web for when
    // no app takes the link.
    std::string socialAppUrl;
    std::string socialWebUrl;
    // The maker's other games on the other-games page: the short name that forms the analytics
    // event, the title on the button, its tracking link and the button's colour ("#RRGGBB").
    struct OtherGame {
        std::string name, title, link, color;
    };
    std::vector<OtherGame> otherGames;  // optional: absent, the page is empty

    // Throws std::runtime_error naming the field when one is missing or of the wrong type.
    static EconomySettings FromJson(const nlohmann::json& economy);
    static EconomySettings Load(const std::filesystem::path& assetsDir);

    // Loaded from the assets folder on first use (an unreadable file is logged and leaves every
    // address empty, so nothing is fetched or opened), or set by a test.
    static EconomySettings& Current();
    static void Set(EconomySettings settings);
};

}  // namespace vimo
