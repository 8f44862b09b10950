/*
 * Turns the JSON text of a language file into a list of key and value pairs, in file order. It is
 * all or nothing: the first bad item ends the parse with an empty result and a reason naming its
 * index, counted from 0.
 */
#include "game/common/LocalizationData.h"

#include <unordered_set>

#include <nlohmann/json.hpp>

namespace vimo {

std::optional<LocalizationData> LocalizationData::Parse(std::string_view json, std::string& error) {
    // With exceptions off, broken JSON comes back as a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) {
        error = "not valid JSON";
        return std::nullopt;
    }
    if (!doc.is_object() || !doc.contains("items") || !doc["items"].is_array()) {
        error = "no \"items\" array";
        return std::nullopt;
    }
    LocalizationData data;
    std::unordered_set<std::string> seen;
    const auto& items = doc["items"];
    data.items.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const auto& it = items[i];
        std::string where = "item " + std::to_string(i);
        if (!it.is_object()) {
            error = where + " is not an object";
            return std::nullopt;
        }
        for (const char* member : {"key", "value"}) {
            // This check must precede the reads below, since get<std::string> throws on another
            // type.
            if (!it.contains(member) || !it[member].is_string()) {
                error = where + ": \"" + member + "\" is missing or not a string";
                return std::nullopt;
            }
        }
        std::string key = it["key"].get<std::string>();
        // The set holds its own copy, so `key` can be moved afterwards.
        if (!seen.insert(key).second) {
            error = where + ": key \"" + key + "\" appears twice";
            return std::nullopt;
        }
        data.items.push_back({std::move(key), it["value"].get<std::string>()});
    }
    return data;
}

}  // namespace vimo
