// The ad configuration read from settings: the shipped file gives every id, and a broken file is
// refused with the path of the field at fault.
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

TEST(AdManagerSettings, ABrokenFieldIsNamedWithItsPath) {
    struct Case {
        const char* pointer;
        nlohmann::json value;  // null: removed
        const char* message;
    };
    for (const Case& c : {
             Case{"/maxSdkKey", nullptr, "missing \"ads\" -> \"maxSdkKey\""},
             Case{"/max/ios", nullptr, "missing \"ads.max\" -> \"ios\""},
             Case{"/adMob/android/rewardedSecond", 7,
                  "\"ads.adMob.android\" -> \"rewardedSecond\" must be a text"},
             Case{"/adMobTestIds", "none", "\"ads.adMobTestIds\" must be an object"},
             Case{"/isAdMobTestModeActive", "yes",
                  "\"ads\" -> \"isAdMobTestModeActive\" must be true or false"},
         }) {
        SCOPED_TRACE(c.pointer);
        // Parsed afresh for each case, so the damage done by one case does not reach the next.
        auto ads = ShippedAds();
        const nlohmann::json::json_pointer at(c.pointer);
        // For "/max/ios" the parent is "/max" and the last part "ios", so the key goes from
        // ads["max"]. For "/maxSdkKey" the parent is the root, the ads object itself.
        if (c.value.is_null())
            ads[at.parent_pointer()].erase(at.back());
        else
            ads[at] = c.value;
        try {
            AdManagerSettings::FromJson(ads);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // The whole message is compared, so the dotted path is part of the contract.
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

}  // namespace
}  // namespace vimo::testing
