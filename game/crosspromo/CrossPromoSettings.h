#pragma once
// Where the promotional feed and its videos come from: the "crossPromo" section of
// assets/config/settings.json. The feed's bases end in /cross/android/, the videos' in /cross/video/.
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vimo {

struct CrossPromoSettings {
    std::string serverURLHttps;  // the feed's base address, tried first
    std::string serverURLHttp;   // its fallback
    std::string serverVideoURLHttps;
    std::string serverVideoURLHttp;  // kept for completeness: only the primary video base is used
    std::string remoteGameFilename;  // the feed file's base name
    double feedTimeoutSeconds = 10;
    double videoTimeoutSeconds = 120;
    // The most a video may weigh: a larger reply is refused before its body is read.
    double videoMaxMegabytes = 32;

    // Throws std::runtime_error naming the field when one is missing or of the wrong type.
    static CrossPromoSettings FromJson(const nlohmann::json& section);
    // From <assetsDir>/config/settings.json; throws naming the file and the field.
    static CrossPromoSettings Load(const std::filesystem::path& assetsDir);
};

}  // namespace vimo
