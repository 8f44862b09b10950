#pragma once
// The SDK layers' configuration: one section of assets/config/settings.json (the assets folder is
// $VIMO_ASSETS, else the source tree's). A missing file or section reads as null and is logged by
// the caller, which then keeps its defaults.
#include <string>

#include <nlohmann/json.hpp>

namespace vimo::platform {

// `path` names nested objects separated by dots, e.g. "ads.houseAds".
nlohmann::json SettingsSection(const std::string& path, std::string* where = nullptr);

}  // namespace vimo::platform
