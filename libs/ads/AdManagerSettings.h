#pragma once
// The ad configuration: ad unit ids per network and platform, the backfill switches, the MAX SDK
// key and the published AdMob test ids. All of it is configuration of the project, read from the
// "ads" section of assets/config/settings.json; the code holds no id.
#include <filesystem>
#include <memory>
#include <string>

namespace vimo {

namespace platform {
struct SettingsFile;
class SettingsFields;
}  // namespace platform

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

    // Reads the "ads" section. A field of the wrong type is one error line naming the file and the
    // field and keeps its default (an empty id, whose format then stays empty; a switch off); a
    // missing field keeps it silently.
    static AdManagerSettings FromSettings(std::shared_ptr<const platform::SettingsFile> file);
    // Reads <assetsDir>/config/settings.json the same way; throws std::runtime_error naming the file
    // when it cannot be read or has no "ads" object, since no network can start without ids.
    static AdManagerSettings Load(const std::filesystem::path& assetsDir);

  private:
    static AdManagerSettings FromFields(const platform::SettingsFields& ads);
};

}  // namespace vimo
