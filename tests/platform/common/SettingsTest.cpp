/*
 * Checks how the desktop consent and house-ad readers cope with a damaged settings file, and how
 * SettingsFile caches its parse. Each test takes the shipped settings, changes them in memory and
 * writes them to a temporary assets folder that VIMO_ASSETS points to, so the readers find the
 * changed file by their normal route. The field test reads the file once with a field removed and
 * then with wrong values in its place, and expects the same result plus a logged error. Since the
 * environment variable belongs to the whole process, a folder has to be gone before the next
 * reading that should not see it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/common/Settings.h"
#include "platform/consent/DesktopConsentPlatform.h"
#include "platform/house_ads/HouseAdNetwork.h"
#include "tests/engine/services/TempFolder.h"

namespace vimo::platform {
namespace {

// Parses the file anew on each call, so a caller may change its copy freely. Using the real file
// keeps the tests in step with the settings that ship.
nlohmann::json ShippedSettings() {
    std::ifstream in(std::filesystem::path(VIMO_SOURCE_ASSETS_DIR) / "config" / "settings.json");
    return nlohmann::json::parse(in);
}

// The game's settings with one change, as the assets folder of this test.
class SettingsFolder {
  public:
    // The temporary stream closes at the end of its statement, so the file is complete before any
    // reader opens it. The old value is copied before setenv, which may invalidate the pointer
    // getenv returned.
    explicit SettingsFolder(const nlohmann::json& settings) {
        std::filesystem::create_directories(dir_ / "config");
        std::ofstream(dir_ / "config" / "settings.json") << settings.dump();
        const char* old = std::getenv("VIMO_ASSETS");
        if (old) old_ = old;
        ::setenv("VIMO_ASSETS", dir_.path().c_str(), 1);
    }
    // An empty old_ means there was nothing to put back, so the variable is removed. This body
    // runs before the members are destroyed, so the variable stops naming the folder while dir_
    // still exists.
    ~SettingsFolder() {
        if (old_.empty())
            ::unsetenv("VIMO_ASSETS");
        else
            ::setenv("VIMO_ASSETS", old_.c_str(), 1);
    }
    std::filesystem::path file() const { return dir_ / "config" / "settings.json"; }

  private:
    TempFolder dir_;
    std::string old_;
};

// Everything both desktop readers take from the file, as one comparable text.
std::string ReadEverything() {
    const auto c = DesktopConsentSituation::Load();
    std::string out = std::to_string(static_cast<int>(c.status)) + " " + std::to_string(c.formRequired) +
                      " " + std::to_string(c.canRequestAdsBeforeForm) + " " +
                      std::to_string(c.formLoadSeconds);
    // Both networks are read because some fields belong to one of them only, such as
    // max/failureRate, while others are shared.
    for (const char* network : {"max", "adMob"}) {
        const auto h = HouseAdSettings::Load(network);
        out += " | " + std::to_string(h.loadSeconds) + " " + std::to_string(h.failureRate) + " " +
               std::to_string(h.interstitialSkipSeconds) + " " + std::to_string(h.rewardedSeconds) + " " +
               std::to_string(h.rewardedSkipSeconds) + " " + h.networkName + " " +
               std::to_string(h.revenuePerImpression) + " titles " + std::to_string(h.titles.size());
        for (const auto& t : h.titles) out += " " + t.name + "/" + t.tagline + "/" + t.storeUrl;
    }
    return out;
}

// Every field of the desktop consent and house-ad sections given a value of each wrong type: the
// readers never throw, take the field's default (what they read with the field removed) and say
// which file and field were wrong.
TEST(SettingsFields, AWrongTypeInAnyFieldIsNamedAndItsDefaultUsed) {
    // 1e300 is a number in JSON, yet it is not skipped for Number fields: there it stands for a
    // value out of range, which must be refused like a wrong type.
    const nlohmann::json wrongs[] = {"text", nullptr, nlohmann::json::array({1, 2}), nlohmann::json::object(),
                                     true,   1e300};
    enum Kind { Flag, Number, Text, Choice };  // a Choice is a text from a fixed set
    // JSON pointers into the shipped file, which must hold the parent of each one, including a
    // first title, or the removal below fails. A new field needs a line here and, to have its
    // value compared, a place in ReadEverything.
    const std::pair<const char*, Kind> fields[] = {
        {"/consent/desktop/status", Choice},
        {"/consent/desktop/formRequired", Flag},
        {"/consent/desktop/canRequestAdsBeforeForm", Flag},
        {"/consent/desktop/formLoadSeconds", Number},
        {"/ads/houseAds/interstitialSkipSeconds", Number},
        {"/ads/houseAds/rewardedSeconds", Number},
        {"/ads/houseAds/rewardedSkipSeconds", Number},
        {"/ads/houseAds/max/loadSeconds", Number},
        {"/ads/houseAds/max/failureRate", Number},
        {"/ads/houseAds/max/networkName", Text},
        {"/ads/houseAds/max/revenuePerImpression", Number},
        {"/ads/houseAds/adMob/revenueMicrosPerImpression", Number},
        {"/ads/houseAds/titles/0/name", Text},
        {"/ads/houseAds/titles/0/tagline", Text},
        {"/ads/houseAds/titles/0/storeUrl", Text},
        {"/ads/houseAds/titles/0/color", Choice},
    };
    for (const auto& [field, kind] : fields) {
        const nlohmann::json::json_pointer pointer(field);
        nlohmann::json without = ShippedSettings();
        // For /ads/houseAds/max/loadSeconds this erases loadSeconds from the max object, so the
        // reader falls back to its own default and that becomes the expected text.
        without[pointer.parent_pointer()].erase(pointer.back());
        std::string expected;
        {
            SettingsFolder folder(without);
            expected = ReadEverything();
        }
        // Turns the pointer into the dotted name used in messages: /ads/houseAds/titles/0/name
        // becomes ads.houseAds.titles.0.name, and further down ads.houseAds.titles[0].name.
        std::string dotted = std::string(field).substr(1);
        std::replace(dotted.begin(), dotted.end(), '/', '.');
        for (const auto& wrong : wrongs) {
            // A value of the right type is no fault (a Choice's "text" is, being none of its choices).
            if ((kind == Flag && wrong.is_boolean()) || (kind == Text && wrong.is_string())) continue;
            SCOPED_TRACE(dotted + " = " + wrong.dump());
            nlohmann::json settings = ShippedSettings();
            settings[pointer] = wrong;
            SettingsFolder folder(settings);
            // A new capture for each value, so an error logged for an earlier one cannot satisfy
            // the check.
            LogCapture log;
            std::string got;
            // If the read throws, got stays empty and the comparison fails as well.
            EXPECT_NO_THROW(got = ReadEverything());
            EXPECT_EQ(got, expected);
            // The titles' index is written [0] in the message.
            std::string named = dotted;
            if (auto at = named.find(".0."); at != std::string::npos) named.replace(at, 3, "[0].");
            // At least one rather than exactly one, because a field shared by both networks is
            // read once for each of them.
            EXPECT_GE(log.Count(folder.file().string() + ": \"" + named + "\"", spdlog::level::err), 1)
                << log.Dump();
        }
    }
}

// Here a whole section is text, null or an array, so there are no fields to name and one message
// has to cover the section.
TEST(SettingsFields, ASectionOfTheWrongShapeKeepsEveryDefault) {
    for (const nlohmann::json& wrong :
         {nlohmann::json("text"), nlohmann::json(nullptr), nlohmann::json::array()}) {
        SCOPED_TRACE(wrong.dump());
        nlohmann::json settings = ShippedSettings();
        settings["consent"]["desktop"] = wrong;
        settings["ads"]["houseAds"] = wrong;
        SettingsFolder folder(settings);
        LogCapture log;
        const auto c = DesktopConsentSituation::Load();
        EXPECT_EQ(c.status, DesktopConsentSituation{}.status);
        EXPECT_EQ(c.formLoadSeconds, DesktopConsentSituation{}.formLoadSeconds);
        EXPECT_TRUE(HouseAdSettings::Load("max").titles.empty());
        // One error from the consent section and one from the house-ad section, each loaded once
        // while the capture is active.
        EXPECT_EQ(log.Count("must be an object", spdlog::level::err), 2) << log.Dump();
    }
}

// Every reader of a start shares one parse of the file; a rewritten file is read again.
TEST(SettingsFile, TheFileIsParsedOnceUntilItChanges) {
    SettingsFolder folder(ShippedSettings());
    auto first = SettingsFile::Load(folder.file());
    EXPECT_TRUE(first->error.empty()) << first->error;
    // The same pointer, not merely equal contents, shows that the file was not parsed again.
    EXPECT_EQ(SettingsFile::Load(folder.file()).get(), first.get());
    std::ofstream(folder.file()) << "{\"consent\": 1}   ";
    auto second = SettingsFile::Load(folder.file());
    // first is still held, so its address cannot be reused and a different pointer does mean a new
    // parse.
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(second->root["consent"], 1);
    std::ofstream(folder.file()) << "{oops";
    // Invalid JSON still yields an object to look at, with the reason in error.
    EXPECT_NE(SettingsFile::Load(folder.file())->error.find("is not valid JSON"), std::string::npos);
}

}  // namespace
}  // namespace vimo::platform
