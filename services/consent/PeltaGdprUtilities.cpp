/*
 * Decides whether the device is in a custom-dialog region in three steps, each tried only if the
 * one before has no answer: the value held for this run, the stored preference, and a blocking
 * request to the geolocation service. A reply that parses is both held and stored, whichever way
 * it decides; a failure is logged and held as false for this run only.
 */
#include "services/consent/PeltaGdprUtilities.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/services/PlayerPrefs.h"
#include "services/consent/ConsentSettings.h"

namespace vimo {

std::optional<PeltaGdprUtilities::IPInfo> PeltaGdprUtilities::ParseIPInfo(std::string_view body,
                                                                          std::string* error) {
    // With exceptions switched off, bad JSON comes back as a discarded value. A reply of [] is
    // valid JSON but fails the object test.
    auto json = nlohmann::json::parse(body, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        if (error)
            *error = json.is_discarded() ? "the geolocation reply is not JSON"
                                         : "the geolocation reply is not a JSON object";
        return std::nullopt;
    }
    IPInfo info;
    if (auto c = json.find("country"); c != json.end() && c->is_string())
        info.country = c->get<std::string>();
    if (auto r = json.find("region"); r != json.end() && r->is_string()) info.region = r->get<std::string>();
    return info;
}

bool PeltaGdprUtilities::IsCustomRegion(const IPInfo& info) {
    // An exact match on full state names: "US" with "Virginia" passes, "US" with "CA" or an empty
    // region does not.
    return info.country == "US" && (info.region == "California" || info.region == "Virginia");
}

bool PeltaGdprUtilities::IsCustomGdprRegion() {
    if (!_isCustomGdprRegion) {
        // -1 stands for nothing stored yet, distinct from the saved answers 1 and 0.
        const int stored = PlayerPrefs::GetInt(IsCustomGdprRegionKey, -1);
        if (stored == -1)
            SetCustomGdprRegion();
        else
            _isCustomGdprRegion = stored == 1;
    }
    return _isCustomGdprRegion.value_or(false);
}

void PeltaGdprUtilities::SetCustomGdprRegion() {
    try {
        const ConsentSettings& settings = ConsentSettings::Current();
        if (settings.geolocationUrl.empty()) throw std::runtime_error("no geolocation address in settings");
        // The asking code waits for the answer, so the request runs on a client of its own that
        // is driven here instead of by the frame.
        HttpClient client;
        HttpRequest request = client.Get(settings.geolocationUrl, settings.geolocationTimeoutSeconds);
        // A limit of 5 seconds gives up after 5000 + 1000 = 6000 ms; the extra second leaves room
        // for the request's own limit to end it first.
        const auto giveUp =
            std::chrono::steady_clock::now() +
            std::chrono::milliseconds(static_cast<long>(settings.geolocationTimeoutSeconds * 1000) + 1000);
        while (!request.isDone()) {
            client.Poll();
            // Checked again because Poll() may just have finished the request; without this, a
            // reply arriving at the deadline could count as a timeout.
            if (request.isDone()) break;
            if (std::chrono::steady_clock::now() > giveUp) {
                request.Cancel();
                throw std::runtime_error("Request timeout");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        const HttpResult& result = request.result();
        if (!result.ok())
            throw std::runtime_error(result.errorText.empty() ? ToString(result.error) : result.errorText);
        std::string error;
        auto info = ParseIPInfo(result.body, &error);
        if (!info) throw std::runtime_error(error);
        const bool custom = IsCustomRegion(*info);
        _isCustomGdprRegion = custom;
        PlayerPrefs::SetInt(IsCustomGdprRegionKey, custom ? 1 : 0);
        PlayerPrefs::Save();
    } catch (const std::exception& e) {
        // Not stored: the next run asks again.
        Debug::LogError(std::string("Exception : ") + e.what());
        // Held so that later calls this run do not wait on the service again.
        _isCustomGdprRegion = false;
    }
}

}  // namespace vimo
