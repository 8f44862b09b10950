/*
 * Turns the "crossPromo" section of the settings file into a checked struct. Load opens and parses
 * the file and hands the section to FromJson, which takes each field through Text or Positive.
 * Both throw std::runtime_error naming the field, and Load puts the file's path in front of that
 * message.
 */
#include "game/crosspromo/CrossPromoSettings.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace vimo {

namespace {
std::string Text(const nlohmann::json& section, const char* field) {
    auto it = section.find(field);
    if (it == section.end() || !it->is_string() || it->get<std::string>().empty())
        throw std::runtime_error(std::string("\"crossPromo\" -> \"") + field + "\" must be a text");
    return it->get<std::string>();
}

// An absent field keeps the fallback, but one that is present must be a number above 0: 0, -5,
// null and "10" all throw. Written as !(x > 0), the test turns away NaN as well.
double Positive(const nlohmann::json& section, const char* field, double fallback) {
    auto it = section.find(field);
    if (it == section.end()) return fallback;
    if (!it->is_number() || !(it->get<double>() > 0))
        throw std::runtime_error(std::string("\"crossPromo\" -> \"") + field +
                                 "\" must be a positive number");
    return it->get<double>();
}
}  // namespace

CrossPromoSettings CrossPromoSettings::FromJson(const nlohmann::json& section) {
    if (!section.is_object()) throw std::runtime_error("\"crossPromo\" must be an object");
    CrossPromoSettings s;
    s.serverURLHttps = Text(section, "serverURLHttps");
    s.serverURLHttp = Text(section, "serverURLHttp");
    s.serverVideoURLHttps = Text(section, "serverVideoURLHttps");
    s.serverVideoURLHttp = Text(section, "serverVideoURLHttp");
    s.remoteGameFilename = Text(section, "remoteGameFilename");
    // The struct's own default serves as the fallback, so leaving out feedTimeoutSeconds gives 10.
    s.feedTimeoutSeconds = Positive(section, "feedTimeoutSeconds", s.feedTimeoutSeconds);
    s.videoTimeoutSeconds = Positive(section, "videoTimeoutSeconds", s.videoTimeoutSeconds);
    s.videoMaxMegabytes = Positive(section, "videoMaxMegabytes", s.videoMaxMegabytes);
    return s;
}

CrossPromoSettings CrossPromoSettings::Load(const std::filesystem::path& assetsDir) {
    const auto file = assetsDir / "config" / "settings.json";
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    // Exceptions are off for this parse, so broken JSON comes back as a discarded value.
    auto json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) throw std::runtime_error(file.string() + " is not valid JSON");
    // On a top level that is not an object find() returns end(), so such a file is reported as
    // missing the section.
    auto section = json.find("crossPromo");
    if (section == json.end()) throw std::runtime_error(file.string() + ": missing \"crossPromo\"");
    try {
        return FromJson(*section);
    } catch (const std::runtime_error& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
}

}  // namespace vimo
