// The ad configuration read from settings: the shipped file gives every id, and a file without the
// section is refused with its name.
#include "libs/ads/AdManagerSettings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace vimo::testing {
namespace {

// Reads the JSON without going through AdManagerSettings, so the expected ids come from the file
// itself and a changed id needs no edit here. A missing "ads" key makes at() throw and fails the
// calling test.
nlohmann::json ShippedAds() {
    std::ifstream in(std::string(VIMO_SOURCE_ASSETS_DIR) + "/config/settings.json");
    return nlohmann::json::parse(in).at("ads");
}

TEST(AdManagerSettings, TheShippedSettingsGiveEveryUnitForBothPlatforms) {
    AdManagerSettings s = AdManagerSettings::Load(VIMO_SOURCE_ASSETS_DIR);
    const auto ads = ShippedAds();
    EXPECT_EQ(s.MaxSdkKey(), ads["maxSdkKey"]);
    EXPECT_EQ(s.MaxInterstitialAdUnitId(), ads["max"]["android"]["interstitial"]);
    EXPECT_EQ(s.AdMobRewardedAdUnitIdSecond(), ads["adMob"]["android"]["rewardedSecond"]);
    // The getters pick the platform when called, so switching the loaded object is enough and no
    // second Load is needed.
    s.isIos = true;
    EXPECT_EQ(s.MaxBannerAdUnitId(), ads["max"]["ios"]["banner"]);
    EXPECT_EQ(s.AdMobRewardedAdUnitId(), ads["adMob"]["ios"]["rewarded"]);
    s._isAdMobTestModeActive = true;
    EXPECT_EQ(s.AdMobRewardedAdUnitIdSecond(), ads["adMobTestIds"]["rewarded"]) << "test mode: the test ids";
}

// Without an "ads" object no network can be asked for anything: the settings are refused with the
// file's name (a wrong field only keeps its default; the settings readers' table test shows that).
TEST(AdManagerSettings, AFileWithoutAnAdsObjectIsRefusedWithItsName) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("vimo-ad-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::create_directories(dir / "config");
    for (const char* text : {R"({"ads": 3})", R"({"other": {}})", "{not json"}) {
        SCOPED_TRACE(text);
        std::ofstream(dir / "config" / "settings.json", std::ios::trunc) << text;
        try {
            AdManagerSettings::Load(dir);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find((dir / "config" / "settings.json").string()),
                      std::string::npos)
                << e.what();
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vimo::testing
