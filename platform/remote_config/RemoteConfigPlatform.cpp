/*
 * Holds what the platform implementations share: the lookup of the current service, the status
 * names and the strict parser for a reply. The parser returns either a full map or a reason, never
 * part of a map.
 */
#include "platform/remote_config/RemoteConfigPlatform.h"

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"

namespace vimo::platform {

RemoteConfigPlatform* RemoteConfigPlatform::Current() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->GetService<RemoteConfigPlatform>() : nullptr;
}

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired:
            return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "?";
}

RemoteConfigDocument ParseRemoteConfigDocument(std::string_view body) {
    // The false turns exceptions off, so malformed text yields a discarded value that the next
    // line tests.
    const nlohmann::json doc = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (doc.is_discarded()) return {std::nullopt, "the reply is not JSON"};
    if (!doc.is_object())
        return {std::nullopt, std::string("the reply is a JSON ") + doc.type_name() + ", not an object"};
    std::map<std::string, std::string, std::less<>> values;
    for (const auto& [key, value] : doc.items()) {
        // One bad value drops the entries already collected: {"a":"1","b":2} is refused with "the
        // value of 'b' is a number, not a text".
        if (!value.is_string())
            return {std::nullopt, "the value of '" + key + "' is a " + value.type_name() + ", not a text"};
        values.emplace(key, value.get<std::string>());
    }
    // An empty object succeeds with an empty map, which is different from no map at all.
    return {std::move(values), {}};
}

}  // namespace vimo::platform
