/*
 * Describes the machine and its language settings. Detect fills one DeviceInfo from the
 * environment, the DMI files under /sys, uname and /etc/os-release, with a fallback text for the
 * model and the system when those sources give nothing. Locale strings go through SetLocale, which
 * derives language, region and language name from the same value: SplitLocale does the parsing,
 * and the name is looked up from the resulting codes.
 */
#include "engine/services/DeviceInfo.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <utility>

#include "engine/core/Runtime.h"

namespace vimo {

namespace {

// Language and region of a POSIX or BCP 47 locale: "ll[_RR][.codeset][@modifier]" or "ll-RR".
std::pair<std::string, std::string> SplitLocale(std::string_view locale) {
    // "en_US.UTF-8" is cut at index 5, leaving "en_US", which splits into "en" and "US". With
    // neither mark present cut is npos, and substr keeps the whole string.
    auto cut = locale.find_first_of(".@");
    std::string_view base = locale.substr(0, cut);
    auto sep = base.find_first_of("_-");
    std::string_view lang = base.substr(0, sep);
    std::string_view rest = sep == std::string_view::npos ? std::string_view{} : base.substr(sep + 1);
    // A script subtag ("zh-Hant-TW") comes before the region.
    std::string_view script;
    // A separator at index 4 means a script comes first: "Hant-TW" becomes script "Hant" and
    // region "TW". A script with nothing after it, as in "zh-Hant", takes the other branch and
    // leaves the region empty.
    if (auto next = rest.find_first_of("_-"); next != std::string_view::npos && next == 4) {
        script = rest.substr(0, 4);
        rest = rest.substr(5);
    } else if (rest.size() == 4) {
        script = rest;
        rest = {};
    }
    std::pair<std::string, std::string> out;
    bool letters = lang.size() >= 2 && lang.size() <= 3;
    for (char c : lang) letters = letters && std::isalpha(static_cast<unsigned char>(c));
    // A language that is not two or three letters, the empty string included, drops the region
    // too, so callers never get "en" paired with a region from unusable input.
    if (!letters) return {"en", ""};
    for (char c : lang) out.first += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Accepts two characters, as in "US", or three starting with a digit, as in "es-419". Anything
    // else leaves the region empty.
    bool regionOk =
        rest.size() == 2 || (rest.size() == 3 && std::isdigit(static_cast<unsigned char>(rest[0])));
    for (char c : rest) regionOk = regionOk && std::isalnum(static_cast<unsigned char>(c));
    if (regionOk)
        for (char c : rest) out.second += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // With no region given, the script's last letter picks one: "zh-Hant" yields "TW" and
    // "zh-Hans" yields "CN". SystemLanguageName relies on this to choose between the two Chinese
    // names.
    if (script.size() == 4 && (script[0] == 'H' || script[0] == 'h') && out.second.empty())
        out.second = std::tolower(static_cast<unsigned char>(script[3])) == 't' ? "TW" : "CN";  // Hant / Hans
    return out;
}

// A file that cannot be opened gives an empty string, and so does a blank line once trailing
// whitespace is trimmed. Detect treats both as unknown.
std::string ReadFirstLine(const char* path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

std::string OsReleasePrettyName() {
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
        // 12 is the length of "PRETTY_NAME=". A quoted value then loses its first and last
        // characters.
        std::string v = line.substr(12);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
        return v;
    }
    return {};
}

}  // namespace

std::string DeviceInfo::LocaleFromEnvironment() {
    // The order follows POSIX precedence, LC_ALL overriding the others. A variable that is set but
    // empty is passed over.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        if (v && *v) return v;
    }
    return {};
}

std::string DeviceInfo::LanguageCode(std::string_view locale) {
    if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return "en";
    return SplitLocale(locale).first;
}

std::string DeviceInfo::RegionCode(std::string_view locale) {
    if (locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return {};
    return SplitLocale(locale).second;
}

std::string DeviceInfo::SystemLanguageName(std::string_view locale) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},        {"be", "Belarusian"},
        {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"cs", "Czech"},         {"da", "Danish"},
        {"nl", "Dutch"},         {"en", "English"},       {"et", "Estonian"},      {"fo", "Faroese"},
        {"fi", "Finnish"},       {"fr", "French"},        {"de", "German"},        {"el", "Greek"},
        {"he", "Hebrew"},        {"iw", "Hebrew"},        {"hu", "Hungarian"},     {"is", "Icelandic"},
        {"id", "Indonesian"},    {"in", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},
        {"ko", "Korean"},        {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"nb", "Norwegian"},
        {"nn", "Norwegian"},     {"no", "Norwegian"},     {"pl", "Polish"},        {"pt", "Portuguese"},
        {"ro", "Romanian"},      {"ru", "Russian"},       {"sh", "SerboCroatian"}, {"hr", "SerboCroatian"},
        {"sr", "SerboCroatian"}, {"bs", "SerboCroatian"}, {"sk", "Slovak"},        {"sl", "Slovenian"},
        {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},          {"tr", "Turkish"},
        {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"},
    };
    std::string lang = LanguageCode(locale);
    // Chinese is settled before the table because its name depends on the region: "zh_HK" is
    // traditional, while plain "zh" has no region and counts as simplified.
    if (lang == "zh") {
        std::string region = RegionCode(locale);
        return region == "TW" || region == "HK" || region == "MO" ? "ChineseTraditional"
                                                                  : "ChineseSimplified";
    }
    // LanguageCode answers in lower case, so the codes in the table must be lower case to match.
    for (auto& [code, name] : kNames)
        if (lang == code) return name;
    return "Unknown";
}

// Change the locale through here rather than by assigning the field, or the three derived fields
// keep describing the old one.
void DeviceInfo::SetLocale(std::string_view value) {
    locale = std::string(value);
    language = LanguageCode(value);
    region = RegionCode(value);
    systemLanguage = SystemLanguageName(value);
}

DeviceInfo DeviceInfo::Detect() {
    DeviceInfo info;
    info.SetLocale(LocaleFromEnvironment());

    std::string product = ReadFirstLine("/sys/class/dmi/id/product_name");
    std::string vendor = ReadFirstLine("/sys/class/dmi/id/sys_vendor");
    // The vendor is only an addition to the product name; without a product it is not used.
    if (product.empty())
        info.deviceModel = "PC";
    else
        info.deviceModel = vendor.empty() ? product : product + " (" + vendor + ")";

    std::string kernel;
    struct utsname u {};
    // The fields of u are read only when uname reports success; otherwise kernel stays empty.
    if (uname(&u) == 0) kernel = std::string(u.sysname) + " " + u.release + " " + u.machine;
    std::string distro = OsReleasePrettyName();
    // The separator appears only when both parts are known. One part alone stands by itself, and
    // two empty ones leave the string empty for the fallback below.
    info.operatingSystem = distro.empty() ? kernel : kernel.empty() ? distro : distro + "; " + kernel;
    if (info.operatingSystem.empty()) info.operatingSystem = "Linux";
    return info;
}

DeviceInfo* DeviceInfo::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<DeviceInfo>() : nullptr;
}

}  // namespace vimo
