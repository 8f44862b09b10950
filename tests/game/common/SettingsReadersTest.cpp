// Every reader of a settings section takes its fields the same way: a field of the wrong type is one
// error line naming the file and the field, that field keeps its default, and the rest of the
// section is read as it stands. Only the pass phrase, which has no default, is refused.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/economy/EconomySettings.h"
#include "libs/ads/AdManagerSettings.h"
#include "libs/storage/Crypto.h"
#include "libs/storage/StorageErrors.h"
#include "platform/common/Settings.h"
#include "services/consent/ConsentSettings.h"
#include "tests/engine/services/TempFolder.h"

namespace vimo {
namespace {

// Read afresh from the source assets, so expected values follow the shipped file instead of being
// copied into the test. A missing or malformed file makes the parse throw, which fails the test.
nlohmann::json Shipped() {
    std::ifstream in(std::string(VIMO_SOURCE_ASSETS_DIR) + "/config/settings.json");
    return nlohmann::json::parse(in);
}

using File = std::shared_ptr<const platform::SettingsFile>;

// Each case breaks one field of a copy of the shipped settings, and most also compare a
// neighbouring field with its shipped value to show that the reader carried on.
TEST(SettingsReaders, AWrongTypeIsNamedWithItsFileAndOnlyThatFieldTakesItsDefault) {
    const nlohmann::json shipped = Shipped();
    // The pointer says where to write the bad value, in JSON pointer form, while the field is the
    // dotted name expected in the log: "/economy/otherGames/0/title" is reported as
    // "economy.otherGames[0].title".
    struct Case {
        const char* pointer;
        nlohmann::json value;
        const char* field;  // as the message names it
        // Runs the reader under test. It should read the settings once only, because the loop
        // counts the error lines logged during this call.
        std::function<void(const File&)> check;
    };
    const Case cases[] = {
        {"/ads/isAdMobTestModeActive", "yes", "ads.isAdMobTestModeActive",
         [&](const File& f) {
             auto s = AdManagerSettings::FromSettings(f);
             EXPECT_FALSE(s._isAdMobTestModeActive);
             EXPECT_EQ(s.MaxSdkKey(), shipped["ads"]["maxSdkKey"]);
         }},
        {"/ads/adMob/android/rewardedSecond", 7, "ads.adMob.android.rewardedSecond",
         [&](const File& f) {
             auto s = AdManagerSettings::FromSettings(f);
             EXPECT_EQ(s._adMobAndroidRewardedAdUnitIdSecond, "");
             EXPECT_EQ(s._adMobAndroidRewardedAdUnitId, shipped["ads"]["adMob"]["android"]["rewarded"]);
         }},
        // Said once for the object, not once for each of its three ids.
        {"/ads/adMobTestIds", "none", "ads.adMobTestIds",
         [&](const File& f) {
             auto s = AdManagerSettings::FromSettings(f);
             EXPECT_EQ(s.AdMobRewardedAdTestID, "");
             EXPECT_EQ(s._maxIosBannerAdUnitId, shipped["ads"]["max"]["ios"]["banner"]);
         }},
        {"/consent/geolocationTimeoutSeconds", "5", "consent.geolocationTimeoutSeconds",
         [&](const File& f) {
             // The default equals the number inside the string "5", so this value alone can't tell
             // a default from a conversion; the error line counted in the loop does.
             auto s = ConsentSettings::FromSettings(f);
             EXPECT_EQ(s.geolocationTimeoutSeconds, 5);
             EXPECT_EQ(s.geolocationUrl, shipped["consent"]["geolocationUrl"]);
         }},
        {"/consent/geolocationTimeoutSeconds", -1, "consent.geolocationTimeoutSeconds",
         [&](const File& f) { EXPECT_EQ(ConsentSettings::FromSettings(f).geolocationTimeoutSeconds, 5); }},
        {"/consent/termsOfUseUrl", false, "consent.termsOfUseUrl",
         [&](const File& f) {
             auto s = ConsentSettings::FromSettings(f);
             EXPECT_EQ(s.termsOfUseUrl, "");
             EXPECT_EQ(s.privacyPolicyUrl, shipped["consent"]["privacyPolicyUrl"]);
         }},
        {"/consent/testDeviceHashedIds", nlohmann::json::array({"A1", 3, "B2"}),
         "consent.testDeviceHashedIds[1]",
         [&](const File& f) {
             // The good entries close up around the bad one, while the message keeps the index the
             // bad entry has in the file, here 1.
             EXPECT_EQ(ConsentSettings::FromSettings(f).testDeviceHashedIds,
                       (std::vector<std::string>{"A1", "B2"}));
         }},
        {"/economy/supportMail", 12, "economy.supportMail",
         [&](const File& f) {
             auto s = EconomySettings::FromSettings(f);
             EXPECT_EQ(s.supportMail, "");
             EXPECT_EQ(s.storePageUrl, shipped["economy"]["storePageUrl"]);
             EXPECT_EQ(s.otherGames.size(), shipped["economy"]["otherGames"].size());
         }},
        {"/economy/timeSourceTimeoutSeconds", nullptr, "economy.timeSourceTimeoutSeconds",
         [&](const File& f) { EXPECT_EQ(EconomySettings::FromSettings(f).timeSourceTimeoutSeconds, 10); }},
        // One broken entry of the list leaves out that entry only.
        {"/economy/otherGames/0/title", 5, "economy.otherGames[0].title",
         [&](const File& f) {
             // With the first entry left out, result entry 0 is shipped entry 1, so the shipped
             // list must hold at least two games.
             auto s = EconomySettings::FromSettings(f);
             ASSERT_EQ(s.otherGames.size(), shipped["economy"]["otherGames"].size() - 1);
             EXPECT_EQ(s.otherGames[0].name, shipped["economy"]["otherGames"][1]["name"]);
         }},
        {"/storage/passPhrase", 42, "storage.passPhrase",
         [&](const File& f) {
             // The reader is given the folder above "config", hence two parent steps up from
             // settings.json. Refusal arrives as a CipherError whose message must name the file;
             // another exception type would leave the check and fail the test.
             try {
                 storage_settings::LoadPassPhrase(nullptr, f->path.parent_path().parent_path());
                 ADD_FAILURE() << "a pass phrase of the wrong type was taken";
             } catch (const CipherError& e) {
                 EXPECT_NE(std::string(e.what()).find(f->path.string()), std::string::npos) << e.what();
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
        // A new folder for each case, so one broken file can't affect the next.
        TempFolder dir;
        std::filesystem::create_directories(dir / "config");
        nlohmann::json settings = shipped;
        // Assigning through the pointer changes this one value and leaves the rest of the copy as
        // shipped.
        settings[nlohmann::json::json_pointer(c.pointer)] = c.value;
        const auto path = dir / "config" / "settings.json";
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before Load reads it.
        std::ofstream(path) << settings.dump(2);
        const File file = platform::SettingsFile::Load(path);
        // The altered file is still valid JSON, so loading has to succeed and the complaint must
        // come from the reader.
        ASSERT_TRUE(file->error.empty()) << file->error;

        LogCapture log;
        c.check(file);
        // The closing quote makes the match exact at its end: an error for a field below
        // "ads.adMobTestIds" would not count as one for the object itself.
        const std::string named = path.string() + ": \"" + c.field + "\"";
        EXPECT_EQ(log.Count(named, spdlog::level::err), 1) << log.Dump();
        // No text is given here, so a further complaint about some other field raises the count
        // above one and fails the case.
        EXPECT_EQ(log.Count("", spdlog::level::warn), 1) << log.Dump();
    }
}

}  // namespace
}  // namespace vimo
