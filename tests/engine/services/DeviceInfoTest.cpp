/*
 * Checks how a locale name is split into language, region and language name, which environment
 * variable decides the locale, and that detection fills in the basics of the running machine. The
 * first test hands names to SetLocale and so does not depend on the environment; the second sets
 * the variables through ScopedEnv and lets Detect read them.
 */
#include "engine/services/DeviceInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace vimo {
namespace {

TEST(DeviceInfoTest, LanguageFromTheLocale) {
    struct Case {
        const char* locale;
        const char* language;
        const char* region;
        const char* name;
    };
    // Whatever follows a dot or an at sign does not reach the region. Names with no usable
    // language, such as "x" or "12_34", fall back to English, while "fil" is kept as a language
    // but has the name Unknown. Chinese is told apart by region or script, and zh-Hant is given
    // the region TW.
    const Case cases[] = {
        {"tr_TR.UTF-8", "tr", "TR", "Turkish"},
        {"en_US.UTF-8", "en", "US", "English"},
        {"pt_BR", "pt", "BR", "Portuguese"},
        {"de_DE@euro", "de", "DE", "German"},
        {"sr_RS.UTF-8@latin", "sr", "RS", "SerboCroatian"},
        {"ar", "ar", "", "Arabic"},
        {"es-419", "es", "419", "Spanish"},
        {"zh_CN.UTF-8", "zh", "CN", "ChineseSimplified"},
        {"zh_TW.UTF-8", "zh", "TW", "ChineseTraditional"},
        {"zh_HK", "zh", "HK", "ChineseTraditional"},
        {"zh-Hant", "zh", "TW", "ChineseTraditional"},
        {"zh", "zh", "", "ChineseSimplified"},
        {"fil_PH.UTF-8", "fil", "PH", "Unknown"},
        {"C", "en", "", "English"},
        {"C.UTF-8", "en", "", "English"},
        {"POSIX", "en", "", "English"},
        {"", "en", "", "English"},
        {"12_34", "en", "", "English"},
        {"x", "en", "", "English"},
        {"\xff\xfe", "en", "", "English"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.locale);
        DeviceInfo info;
        info.SetLocale(c.locale);
        EXPECT_EQ(info.language, c.language);
        EXPECT_EQ(info.region, c.region);
        EXPECT_EQ(info.systemLanguage, c.name);
    }
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
  public:
    void Set(const char* name, const char* value) {
        // Saves a name just once, so a second Set does not replace the original value with a
        // test's own.
        if (!saved_.count(name)) {
            const char* old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means the variable did not exist, so it is removed again and not left
        // behind as an empty string.
        for (auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(DeviceInfoTest, TheLocaleVariablesAreReadInPriorityOrder) {
    struct Case {
        const char* all;
        const char* messages;
        const char* lang;
        const char* language;
    };
    // An empty LC_ALL counts as unset, so the second row falls through to LC_MESSAGES. With all
    // three unset the language is English.
    const Case cases[] = {
        {"fr_FR.UTF-8", "de_DE", "tr_TR", "fr"},
        {"", "de_DE", "tr_TR", "de"},
        {nullptr, nullptr, "tr_TR.UTF-8", "tr"},
        {nullptr, nullptr, nullptr, "en"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.language);
        ScopedEnv env;
        env.Set("LC_ALL", c.all);
        env.Set("LC_MESSAGES", c.messages);
        env.Set("LANG", c.lang);
        EXPECT_EQ(DeviceInfo::Detect().language, c.language);
    }
}

TEST(DeviceInfoTest, DetectDescribesTheMachine) {
    DeviceInfo info = DeviceInfo::Detect();
    EXPECT_FALSE(info.deviceModel.empty());
    EXPECT_NE(info.operatingSystem.find("Linux"), std::string::npos) << info.operatingSystem;
    EXPECT_EQ(info.screenWidth, 0);  // the window backend fills the screen later
}

}  // namespace
}  // namespace vimo
