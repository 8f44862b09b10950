#include "libs/ads/AdManagerSettings.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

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

}  // namespace

AdManagerSettings AdManagerSettings::FromJson(const nlohmann::json& ads) {
    AdManagerSettings s;
    s._isAdMobInterstitialBackFillUse = Flag(ads, "ads", "isAdMobInterstitialBackFillUse");
    s._isAdMob2NdRewardedBackFillUse = Flag(ads, "ads", "isAdMob2NdRewardedBackFillUse");
    s._isAdMobTestModeActive = Flag(ads, "ads", "isAdMobTestModeActive");
    s._maxSdkKey = Text(ads, "ads", "maxSdkKey");
    const auto& max = Member(ads, "ads", "max");
    const auto& maxAndroid = Member(max, "ads.max", "android");
    const auto& maxIos = Member(max, "ads.max", "ios");
    s._maxAndroidBannerAdUnitId = Text(maxAndroid, "ads.max.android", "banner");
    s._maxAndroidInterstitialAdUnitId = Text(maxAndroid, "ads.max.android", "interstitial");
    s._maxAndroidRewardedAdUnitId = Text(maxAndroid, "ads.max.android", "rewarded");
    s._maxIosBannerAdUnitId = Text(maxIos, "ads.max.ios", "banner");
    s._maxIosInterstitialAdUnitId = Text(maxIos, "ads.max.ios", "interstitial");
    s._maxIosRewardedAdUnitId = Text(maxIos, "ads.max.ios", "rewarded");
    const auto& adMob = Member(ads, "ads", "adMob");
    const auto& adMobAndroid = Member(adMob, "ads.adMob", "android");
    const auto& adMobIos = Member(adMob, "ads.adMob", "ios");
    s._adMobAndroidBannerAdUnitId = Text(adMobAndroid, "ads.adMob.android", "banner");
    s._adMobAndroidInterstitialAdUnitId = Text(adMobAndroid, "ads.adMob.android", "interstitial");
    s._adMobAndroidRewardedAdUnitId = Text(adMobAndroid, "ads.adMob.android", "rewarded");
    s._adMobAndroidRewardedAdUnitIdSecond = Text(adMobAndroid, "ads.adMob.android", "rewardedSecond");
    s._adMobIosBannerAdUnitId = Text(adMobIos, "ads.adMob.ios", "banner");
    s._adMobIosInterstitialAdUnitId = Text(adMobIos, "ads.adMob.ios", "interstitial");
    s._adMobIosRewardedAdUnitId = Text(adMobIos, "ads.adMob.ios", "rewarded");
    s._adMobIosRewardedAdUnitIdSecond = Text(adMobIos, "ads.adMob.ios", "rewardedSecond");
    const auto& test = Member(ads, "ads", "adMobTestIds");
    s.AdMobBannerAdTestID = Text(test, "ads.adMobTestIds", "banner");
    s.AdMobInterstitialAdTestID = Text(test, "ads.adMobTestIds", "interstitial");
    s.AdMobRewardedAdTestID = Text(test, "ads.adMobTestIds", "rewarded");
    return s;
}

AdManagerSettings AdManagerSettings::Load(const std::filesystem::path& assetsDir) {
    const auto file = assetsDir / "config" / "settings.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) throw std::runtime_error(file.string() + " is not valid JSON");
    try {
        return FromJson(Member(json, "settings", "ads"));
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

}  // namespace vimo
