#pragma once
// The ad configuration: ad unit ids per network and platform, the backfill switches, the MAX SDK
// key and the published AdMob test ids. All of it is configuration of the project, read from the
// "ads" section of assets/config/settings.json; the code holds no id.
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace vimo {

class AdManagerSettings {
  public:
    bool _isAdMobInterstitialBackFillUse = false;
    bool _isAdMob2NdRewardedBackFillUse = false;
    std::string _maxAndroidBannerAdUnitId, _maxAndroidInterstitialAdUnitId, _maxAndroidRewardedAdUnitId;
    std::string _maxIosBannerAdUnitId, _maxIosInterstitialAdUnitId, _maxIosRewardedAdUnitId;
    bool _isAdMobTestModeActive = false;
    std::string _adMobAndroidBannerAdUnitId, _adMobAndroidInterstitialAdUnitId, _adMobAndroidRewardedAdUnitId;
    std::string _adMobIosBannerAdUnitId, _adMobIosInterstitialAdUnitId, _adMobIosRewardedAdUnitId;
    std::string _adMobAndroidRewardedAdUnitIdSecond, _adMobIosRewardedAdUnitIdSecond;
    std::string AdMobBannerAdTestID, AdMobInterstitialAdTestID, AdMobRewardedAdTestID;
    std::string _maxSdkKey;
    // Which platform's ids are read; the desktop build reads the Android ones.
    bool isIos = false;

    bool IsAdMobInterstitialBackFillUse() const { return _isAdMobInterstitialBackFillUse; }
    bool IsAdMob2NdRewardedBackFillUse() const { return _isAdMob2NdRewardedBackFillUse; }
    const std::string& MaxBannerAdUnitId() const;
    const std::string& MaxInterstitialAdUnitId() const;
    const std::string& MaxRewardedAdUnitId() const;
    const std::string& AdMobBannerAdUnitId() const;
    const std::string& AdMobInterstitialAdUnitId() const;
    const std::string& AdMobRewardedAdUnitId() const;
    const std::string& AdMobRewardedAdUnitIdSecond() const;
    const std::string& MaxSdkKey() const { return _maxSdkKey; }

    // Reads the "ads" object. Throws std::runtime_error naming the field when one is missing or
    // of the wrong type.
    static AdManagerSettings FromJson(const nlohmann::json& ads);
    // Reads <assetsDir>/config/settings.json; the error names the file and the field.
    static AdManagerSettings Load(const std::filesystem::path& assetsDir);
};

}  // namespace vimo
