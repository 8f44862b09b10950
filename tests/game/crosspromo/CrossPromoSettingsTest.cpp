// The feed's addresses come from the settings file: the shipped one reads, a wrong one is named.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/crosspromo/CrossPromoSettings.h"

namespace vimo {
namespace {

// Loads the settings from the source tree's assets, then damages a valid in-memory object one
// field at a time and expects FromJson to throw an error naming that field. The address checks
// include the final slash, since file names are appended directly.
TEST(CrossPromoSettings, TheShippedSettingsRead) {
    CrossPromoSettings s = CrossPromoSettings::Load(VIMO_SOURCE_ASSETS_DIR);
    EXPECT_TRUE(s.serverURLHttps.ends_with("/cross/android/"));
    EXPECT_TRUE(s.serverURLHttp.ends_with("/cross/android/"));
    EXPECT_TRUE(s.serverVideoURLHttps.ends_with("/cross/video/"));
    EXPECT_FALSE(s.remoteGameFilename.empty());
    EXPECT_GT(s.videoMaxMegabytes, 0);
}

TEST(CrossPromoSettings, AWrongFieldIsNamed) {
    // Holds only the five texts, so the optional numbers fall back to their defaults.
    const nlohmann::json good = {{"serverURLHttps", "https://a/cross/android/"},
                                 {"serverURLHttp", "http://a/cross/android/"},
                                 {"serverVideoURLHttps", "https://a/cross/video/"},
                                 {"serverVideoURLHttp", "http://a/cross/video/"},
                                 {"remoteGameFilename", "games"}};
    EXPECT_EQ(CrossPromoSettings::FromJson(good).feedTimeoutSeconds, 10);  // optional numbers have defaults
    struct Case {
        const char* field;
        nlohmann::json value;  // null: left out
    };
    for (const Case& c :
         {Case{"serverURLHttps", nullptr}, Case{"remoteGameFilename", ""}, Case{"serverVideoURLHttps", 7},
          Case{"feedTimeoutSeconds", -1}, Case{"videoMaxMegabytes", "big"}}) {
        SCOPED_TRACE(c.field);
        // A fresh copy each time, so the changed field is the only possible cause of the error.
        nlohmann::json j = good;
        // Erasing tests an absent key, which is not the same as a key holding null.
        if (c.value.is_null())
            j.erase(c.field);
        else
            j[c.field] = c.value;
        try {
            CrossPromoSettings::FromJson(j);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // Only runtime_error is caught: the JSON library's own exceptions do not derive from
            // it, so one escaping from FromJson fails the test.
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace vimo
