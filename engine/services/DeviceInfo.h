#pragma once
// What the game asks about the device: its language, model, operating system, screen and network
// reachability. Detect() fills what the desktop can tell; the window backend fills the screen
// fields once the window exists, and tests set any field directly.
#include <string>
#include <string_view>

namespace vimo {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct DeviceInfo {
    std::string locale;           // as the environment gives it, e.g. "tr_TR.UTF-8"
    std::string language = "en";  // lower-case ISO 639 code, e.g. "tr"
    std::string region;           // upper-case, e.g. "TR"; empty when the locale names none
    // The language by its English name as the phone engine reports it ("English", "Turkish",
    // "ChineseSimplified", "ChineseTraditional", ...), "Unknown" for one it does not name.
    std::string systemLanguage = "English";
    std::string deviceModel;      // e.g. "ThinkPad T14 (LENOVO)", or "PC"
    std::string operatingSystem;  // e.g. "Debian GNU/Linux 12 (bookworm); Linux 6.1.0 x86_64"
    int screenWidth = 0;          // pixels
    int screenHeight = 0;
    float dpi = 0;  // 0 when unknown
    NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    // Reads the environment and the system.
    static DeviceInfo Detect();
    // The DeviceInfo service of the current runtime, or null.
    static DeviceInfo* Current();

    // LC_ALL, else LC_MESSAGES, else LANG (the first one set and not empty).
    static std::string LocaleFromEnvironment();
    // "tr_TR.UTF-8" -> "tr"; "C", "POSIX", empty or unreadable -> "en".
    static std::string LanguageCode(std::string_view locale);
    // "pt_BR.UTF-8" -> "BR"; "" when there is none.
    static std::string RegionCode(std::string_view locale);
    // "tr_TR" -> "Turkish"; "zh_TW" -> "ChineseTraditional"; "xx" -> "Unknown".
    static std::string SystemLanguageName(std::string_view locale);
    // Sets locale, language, region and systemLanguage from one locale string.
    void SetLocale(std::string_view locale);
};

}  // namespace vimo
