#include "libs/ads/AdManagerSettings.h"

#include <fstream>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/common/Settings.h"

namespace vimo {

const std::string& AdManagerSettings::MaxBannerAdUnitId() const {
    return isIos ? _maxIosBannerAdUnitId : _maxAndroidBannerAdUnitId;
}
const std::string& AdManagerSettings::MaxInterstitialAdUnitId() const {
    return isIos ? _maxIosInterstitialAdUnitId : _maxAndroidInterstitialAdUnitId;
}
const std::string& AdManagerSettings::MaxRewardedAdUnitId() const {
    return isIos ? _maxIosRewardedAdUnitId : _maxAndroidRewardedAdUnitId;
}
const std::string& AdManagerSettings::AdMobBannerAdUnitId() const {
    if (_isAdMobTestModeActive) return AdMobBannerAdTestID;
    return isIos ? _adMobIosBannerAdUnitId : _adMobAndroidBannerAdUnitId;
}
const std::string& AdManagerSettings::AdMobInterstitialAdUnitId() const {
    if (_isAdMobTestModeActive) return AdMobInterstitialAdTestID;
    return isIos ? _adMobIosInterstitialAdUnitId : _adMobAndroidInterstitialAdUnitId;
}
const std::string& AdManagerSettings::AdMobRewardedAdUnitId() const {
    if (_isAdMobTestModeActive) return AdMobRewardedAdTestID;
    return isIos ? _adMobIosRewardedAdUnitId : _adMobAndroidRewardedAdUnitId;
}
const std::string& AdManagerSettings::AdMobRewardedAdUnitIdSecond() const {
    if (_isAdMobTestModeActive) return AdMobRewardedAdTestID;
    return isIos ? _adMobIosRewardedAdUnitIdSecond : _adMobAndroidRewardedAdUnitIdSecond;
}

namespace {

const nlohmann::json& Member(const nlohmann::json& obj, const std::string& path, const char* name) {
    if (!obj.is_object()) throw std::runtime_error("\"" + path + "\" must be an object");
    auto it = obj.find(name);
    if (it == obj.end()) throw std::runtime_error("missing \"" + path + "\" -> \"" + name + "\"");
    return *it;
}

std::string Text(const nlohmann::json& obj, const std::string& path, const char* name) {
    const auto& v = Member(obj, path, name);
    if (!v.is_string()) throw std::runtime_error("\"" + path + "\" -> \"" + name + "\" must be a text");
    return v.get<std::string>();
}

bool Flag(const nlohmann::json& obj, const std::string& path, const char* name) {
    const auto& v = Member(obj, path, name);
    if (!v.is_boolean())
        throw std::runtime_error("\"" + path + "\" -> \"" + name + "\" must be true or false");
    return v.get<bool>();
}

// The object at a dotted path below "ads", e.g. "max.android"; an error names the path so far.
const nlohmann::json& Object(const nlohmann::json& ads, std::string_view dotted, std::string& path) {
    const nlohmann::json* at = &ads;
    path = "ads";
    while (!dotted.empty()) {
        const size_t dot = dotted.find('.');
        const std::string name(dotted.substr(0, dot));
        at = &Member(*at, path, name.c_str());
        path += "." + name;
        dotted = dot == std::string_view::npos ? std::string_view{} : dotted.substr(dot + 1);
    }
    return *at;
}

struct TextField {
    const char* object;  // dotted path below "ads"; empty for "ads" itself
    const char* name;
    std::string AdManagerSettings::*field;
};

using S = AdManagerSettings;
// In the order they are checked, so that the first missing or wrong field is the one reported.
const TextField kTextFields[] = {
    {"", "maxSdkKey", &S::_maxSdkKey},
    {"max.android", "banner", &S::_maxAndroidBannerAdUnitId},
    {"max.android", "interstitial", &S::_maxAndroidInterstitialAdUnitId},
    {"max.android", "rewarded", &S::_maxAndroidRewardedAdUnitId},
    {"max.ios", "banner", &S::_maxIosBannerAdUnitId},
    {"max.ios", "interstitial", &S::_maxIosInterstitialAdUnitId},
    {"max.ios", "rewarded", &S::_maxIosRewardedAdUnitId},
    {"adMob.android", "banner", &S::_adMobAndroidBannerAdUnitId},
    {"adMob.android", "interstitial", &S::_adMobAndroidInterstitialAdUnitId},
    {"adMob.android", "rewarded", &S::_adMobAndroidRewardedAdUnitId},
    {"adMob.android", "rewardedSecond", &S::_adMobAndroidRewardedAdUnitIdSecond},
    {"adMob.ios", "banner", &S::_adMobIosBannerAdUnitId},
    {"adMob.ios", "interstitial", &S::_adMobIosInterstitialAdUnitId},
    {"adMob.ios", "rewarded", &S::_adMobIosRewardedAdUnitId},
    {"adMob.ios", "rewardedSecond", &S::_adMobIosRewardedAdUnitIdSecond},
    {"adMobTestIds", "banner", &S::AdMobBannerAdTestID},
    {"adMobTestIds", "interstitial", &S::AdMobInterstitialAdTestID},
    {"adMobTestIds", "rewarded", &S::AdMobRewardedAdTestID},
};

}  // namespace

AdManagerSettings AdManagerSettings::FromJson(const nlohmann::json& ads) {
    AdManagerSettings s;
    s._isAdMobInterstitialBackFillUse = Flag(ads, "ads", "isAdMobInterstitialBackFillUse");
    s._isAdMob2NdRewardedBackFillUse = Flag(ads, "ads", "isAdMob2NdRewardedBackFillUse");
    s._isAdMobTestModeActive = Flag(ads, "ads", "isAdMobTestModeActive");
    std::string path;
    for (const auto& f : kTextFields) s.*f.field = Text(Object(ads, f.object, path), path, f.name);
    return s;
}

AdManagerSettings AdManagerSettings::Load(const std::filesystem::path& assetsDir) {
    const auto file = assetsDir / "config" / "settings.json";
    const auto settings = platform::SettingsFile::Load(file);
    if (!settings->error.empty()) throw std::runtime_error(settings->error);
    const nlohmann::json& json = settings->root;
    try {
        return FromJson(Member(json, "settings", "ads"));
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

}  // namespace vimo
