/*
 * Decides whether the player gets the game's own dialog, from a held answer, a stored one or a web
 * lookup, in that order. Callers that must wait join a shared list, and a lookup that succeeds,
 * fails or cannot start ends in Finish, which answers the whole list. A successful result outlasts
 * the run in storage, while a failure is held only until ResetForNewRun.
 */
#include "services/consent/PeltaGdprUtilities.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/services/HttpClient.h"
#include "engine/services/PlayerPrefs.h"
#include "services/consent/ConsentSettings.h"

namespace vimo {

std::optional<PeltaGdprUtilities::IPInfo> PeltaGdprUtilities::ParseIPInfo(std::string_view body,
                                                                          std::string* error) {
    // With exceptions switched off, bad input comes back as a discarded value, which is tested
    // below.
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

// The match is exact and case-sensitive on full names: "US" with "California" passes, "US" with
// "CA" does not.
bool PeltaGdprUtilities::IsCustomRegion(const IPInfo& info) {
    return info.country == "US" && (info.region == "California" || info.region == "Virginia");
}

std::optional<bool> PeltaGdprUtilities::KnownCustomGdprRegion() {
    if (!_isCustomGdprRegion) {
        // The default of -1 tells "never stored" from a stored 0, which is a real answer of false
        // and needs no lookup.
        const int stored = PlayerPrefs::GetInt(IsCustomGdprRegionKey, -1);
        if (stored != -1) _isCustomGdprRegion = stored == 1;
    }
    return _isCustomGdprRegion;
}

void PeltaGdprUtilities::IsCustomGdprRegion(std::function<void(bool)> onResult) {
    if (auto known = KnownCustomGdprRegion()) {
        if (onResult) onResult(*known);
        return;
    }
    // The caller is queued before the lookup starts, because a missing address or client ends it
    // at once and Finish answers only those already in the list.
    if (onResult) _waiting.push_back(std::move(onResult));
    if (!_lookupRunning) SetCustomGdprRegion();
}

void PeltaGdprUtilities::SetCustomGdprRegion(std::function<void()> onDone) {
    if (onDone) _waiting.push_back([onDone = std::move(onDone)](bool) { onDone(); });
    if (_lookupRunning) return;
    const ConsentSettings& settings = ConsentSettings::Current();
    HttpClient* client = HttpClient::Current();
    if (settings.geolocationUrl.empty()) return Finish(std::nullopt, "no geolocation address in settings");
    if (!client) return Finish(std::nullopt, "no web client to ask the geolocation service");
    // Set before the request, so that a callback arriving during Get could not have its reset of
    // the flag overwritten.
    _lookupRunning = true;
    // The client's own time limit ends a request that gets no answer: a server that never replies
    // costs this lookup its result, never a frame.
    _lookup = client->Get(
        settings.geolocationUrl, settings.geolocationTimeoutSeconds, [](const HttpResult& result) {
            if (!result.ok())
                return Finish(std::nullopt,
                              result.errorText.empty() ? ToString(result.error) : result.errorText);
            std::string error;
            auto info = ParseIPInfo(result.body, &error);
            if (!info) return Finish(std::nullopt, error);
            Finish(IsCustomRegion(*info), "");
        });
}

void PeltaGdprUtilities::Finish(std::optional<bool> custom, const std::string& failure) {
    _lookupRunning = false;
    _lookup = HttpRequest();
    if (custom) {
        _isCustomGdprRegion = *custom;
        PlayerPrefs::SetInt(IsCustomGdprRegionKey, *custom ? 1 : 0);
        PlayerPrefs::Save();
    } else {
        // Not stored: the next run asks again.
        Debug::LogError("Exception : " + failure);
        _isCustomGdprRegion = false;
    }
    // The result and the flag are already set, so a callback that asks again is answered at once.
    // Moving the list out keeps the loop valid if a callback adds to _waiting.
    auto waiting = std::move(_waiting);
    _waiting.clear();
    for (auto& w : waiting) w(*_isCustomGdprRegion);
}

// Waiting callers are dropped without an answer. The stored result is left alone, so the next run
// can still read it.
void PeltaGdprUtilities::ResetForNewRun() {
    _isCustomGdprRegion.reset();
    _waiting.clear();
    if (_lookup) _lookup.Cancel();
    _lookup = HttpRequest();
    _lookupRunning = false;
}

}  // namespace vimo
