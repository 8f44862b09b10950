/*
 * Reads the settings file afresh on each call and walks down the dotted path one object at a time.
 */
#include "platform/common/Settings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vimo::platform {

nlohmann::json SettingsSection(const std::string& path, std::string* where) {
    std::filesystem::path assets = "assets";
    if (const char* env = std::getenv("VIMO_ASSETS"); env && *env) assets = env;
#ifdef VIMO_SOURCE_ASSETS_DIR
    else
        assets = VIMO_SOURCE_ASSETS_DIR;
#endif
    const auto file = assets / "config" / "settings.json";
    // Filled before the file is opened, so the caller can name the place even when null comes
    // back.
    if (where) *where = file.string() + ": \"" + path + "\"";
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    // With exceptions off, malformed text gives a discarded value, which fails the is_object()
    // test below.
    nlohmann::json node = nlohmann::json::parse(in, nullptr, false);
    std::stringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '.')) {
        if (!node.is_object() || !node.contains(part)) return nullptr;
        // Copied out first, because the child lives inside the node being replaced.
        nlohmann::json next = node[part];
        node = std::move(next);
    }
    return node;
}

}  // namespace vimo::platform
