/*
 * Reads the ad configuration from the settings file and picks the id that fits the platform and
 * test mode. Load and FromSettings both end in FromFields, which reads the switches and then walks
 * a table that ties each text field to its place in the file. The getters choose among the loaded
 * ids at each call, so a change to the platform or test flag shows at once.
 */
#include "libs/ads/AdManagerSettings.h"

#include <stdexcept>
#include <string_view>

#include "platform/common/Settings.h"

namespace vimo {

// The MAX getters look only at the platform; test mode affects the AdMob ids alone.
const std::string& AdManagerSettings::MaxBannerAdUnitId() const {
    return isIos ? _maxIosBannerAdUnitId : _maxAndroidBannerAdUnitId;
}
const std::string& AdManagerSettings::MaxInterstitialAdUnitId() const {
    return isIos ? _maxIosInterstitialAdUnitId : _maxAndroidInterstitialAdUnitId;
}
const std::string& AdManagerSettings::MaxRewardedAdUnitId() const {
    return isIos ? _maxIosRewardedAdUnitId : _maxAndroidRewardedAdUnitId;
}
// Test mode is checked before the platform, so both platforms then share one test id.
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
// In test mode this gives the same id as the first rewarded unit, since there is a single rewarded
// test id.
const std::string& AdManagerSettings::AdMobRewardedAdUnitIdSecond() const {
    if (_isAdMobTestModeActive) return AdMobRewardedAdTestID;
    return isIos ? _adMobIosRewardedAdUnitIdSecond : _adMobAndroidRewardedAdUnitIdSecond;
}

namespace {

// The object at a dotted path below "ads", e.g. "max.android".
platform::SettingsFields Object(const platform::SettingsFields& ads, std::string_view dotted) {
    // Takes one name per round: "max.android" is split at index 3, so "max" is entered first and
    // "android" next, where no dot is left and the loop ends. An empty path returns the section
    // itself.
    platform::SettingsFields at = ads;
    while (!dotted.empty()) {
        const size_t dot = dotted.find('.');
        at = at.Object(dotted.substr(0, dot));
        dotted = dot == std::string_view::npos ? std::string_view{} : dotted.substr(dot + 1);
    }
    return at;
}

struct TextField {
    const char* object;  // dotted path below "ads"; empty for "ads" itself
    const char* name;
    // A pointer to member lets one loop fill every id, so a new id needs a member and a table row
    // but no further reading code.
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

// Does not throw for a missing section itself, unlike Load, which checks the file and the section
// first.
AdManagerSettings AdManagerSettings::FromSettings(std::shared_ptr<const platform::SettingsFile> file) {
    return FromFields(platform::SettingsFields::Section(std::move(file), "ads", "AdManagerSettings"));
}

// Each read passes the member's current value as the fallback, so the defaults live in the class
// alone. isIos is not read here and stays false until the caller sets it.
AdManagerSettings AdManagerSettings::FromFields(const platform::SettingsFields& ads) {
    AdManagerSettings s;
    s._isAdMobInterstitialBackFillUse =
        ads.Bool("isAdMobInterstitialBackFillUse", s._isAdMobInterstitialBackFillUse);
    s._isAdMob2NdRewardedBackFillUse =
        ads.Bool("isAdMob2NdRewardedBackFillUse", s._isAdMob2NdRewardedBackFillUse);
    s._isAdMobTestModeActive = ads.Bool("isAdMobTestModeActive", s._isAdMobTestModeActive);
    // Objects are looked up once each, so that a wrong one is said once, not once per id in it.
    std::string_view last;
    platform::SettingsFields object = ads;
    for (const auto& f : kTextFields) {
        // The comparison is by text, and only with the row before, so rows of the same object must
        // stay next to each other in the table. The first row's empty path equals the initial
        // empty value and uses the section directly; the 18 rows then need only five lookups.
        if (f.object != last) object = Object(ads, f.object);
        last = f.object;
        s.*f.field = object.Text(f.name, s.*f.field);
    }
    return s;
}

AdManagerSettings AdManagerSettings::Load(const std::filesystem::path& assetsDir) {
    const auto file = platform::SettingsFile::Load(assetsDir / "config" / "settings.json");
    const auto ads = platform::SettingsFields::Section(file, "ads", "AdManagerSettings");
    // Without the section there is no id to ask any network for.
    if (!file->error.empty()) throw std::runtime_error(file->error);
    // Checked after the file error, so an unreadable file is reported with its own message and not
    // as a missing section.
    if (!ads.ok()) throw std::runtime_error(ads.where() + " is missing or not an object");
    return FromFields(ads);
}

}  // namespace vimo
