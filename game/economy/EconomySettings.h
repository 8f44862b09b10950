#pragma once
// The addresses the economy reaches out to, from the "economy" section of
// assets/config/settings.json: the daily gift's time source and its time limit, the support mail,
// the store page of the game and the share link.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vimo {

namespace platform {
struct SettingsFile;
}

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

    // A field of the wrong type (or a time limit out of range) is one error line naming the file
    // and the field, and keeps its default; so does all of it when the file or the section is
    // unusable. An empty address is neither fetched nor opened.
    static EconomySettings FromSettings(std::shared_ptr<const platform::SettingsFile> file);
    static EconomySettings Load(const std::filesystem::path& assetsDir);

    // Loaded from the assets folder on first use, or set by a test.
    static EconomySettings& Current();
    static void Set(EconomySettings settings);
};

}  // namespace vimo
