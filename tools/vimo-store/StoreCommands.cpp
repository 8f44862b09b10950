/*
 * Lists, reads and writes preference entries, both plain ones and secure ones, whose key and JSON
 * value are compressed and encrypted. Secure values are read through DecodeToJson and written
 * through Encode. Codec failures arrive as StoredValueError with the layer that failed: GetSecure
 * and Decode turn them into InspectorError, while List makes a row of them and goes on, unless the
 * cipher layer itself failed. Neither setter calls Save, which is left to the caller.
 */
#include "tools/vimo-store/StoreCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

#include "libs/storage/PlayerPrefsExtensions.h"
#include "libs/storage/StorageErrors.h"

namespace vimo::store_tool {

namespace {

using Json = nlohmann::ordered_json;

std::string Describe(const StoredValueError& e) {
    return std::string(LayerName(e.layer())) + ": " + e.what();
}

// Decrypt and inflate, then check the JSON layer: a stored value of any type, as its JSON text.
std::string DecodeToJson(std::string_view stored) {
    if (stored.empty()) throw EmptyInputError("dataToDeserialize cannot be null or empty!");
    auto json = GZip::DecompressData(Crypto::Decrypt(stored));
    if (!json) throw GZipError("decrypted text is empty, not a gzip member");
    if (!Json::accept(*json)) throw JsonError("JSON text is not valid JSON");
    return *json;
}

// Every encoded key starts with the encryption of the first bytes of the fixed gzip header; this
// tells a pipeline key that no longer decodes from a plain key.
const std::string& PipelinePrefix() {
    // Ten Base64 characters cover 60 bits, so the prefix stays within the first eight bytes of
    // cipher text and does not depend on what follows them. If Encrypt throws, the static stays
    // uninitialised and the next call tries again.
    static const std::string prefix = Crypto::Encrypt("H4sIAAAA").substr(0, 10);
    return prefix;
}

const char* TypeName(const PreferenceStore::Value& v) {
    if (std::holds_alternative<int32_t>(v)) return "int";
    if (std::holds_alternative<float>(v)) return "float";
    return "string";
}

std::string PlainValue(const PreferenceStore::Value& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return FormatFloat(*f);
    return std::get<std::string>(v);
}

Json ParseJsonArgument(const std::string& text) {
    // parse_error derives from Json::exception, so it has to be caught first. The second handler
    // gets well-formed text such as 1e999, which overflows a double.
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw InspectorError("not valid JSON (at byte " + std::to_string(e.byte) + "): " + Printable(text));
    } catch (const Json::exception&) {
        throw InspectorError("not valid JSON (a number out of range): " + Printable(text));
    }
}

}  // namespace

std::string FormatFloat(float value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buf[64];
    // to_chars gives the shortest text that reads back as the same float, such as 0.1 rather than
    // 0.100000001.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, end);
}

std::string Printable(std::string_view text) {
    // A tab or newline in a name would break the columns and lines of a listing, so such text is
    // shown as a quoted JSON string, as is empty text. Without the cast, UTF-8 bytes could be
    // negative and count as control characters.
    const bool plain =
        std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    if (plain && !text.empty()) return std::string(text);
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::vector<ListedEntry> List(const PreferenceStore& store) {
    // First, so that a missing pass phrase fails the listing instead of showing every entry as plain.
    const std::string& prefix = PipelinePrefix();
    std::vector<ListedEntry> secure, plain, bad;
    for (const auto& entry : store.Entries()) {
        std::string name;
        bool pipelineKey = false;
        try {
            name = SerializationExtensions::Deserialize<std::string>(entry.key);
            pipelineKey = true;
        } catch (const StoredValueError& e) {
            // A failure of the cipher layer ends the listing instead of being put down to this one
            // entry.
            if (e.layer() == StoredValueLayer::Cipher) throw;
            // A plain key such as boardSize fails to decode as well; lacking the prefix, it falls
            // through to the plain group.
            if (entry.key.starts_with(prefix)) {
                bad.push_back({"undecodable", Printable(entry.key), "key " + Describe(e)});
                continue;
            }
        }
        if (!pipelineKey) {
            plain.push_back({TypeName(entry.value), Printable(entry.key), PlainValue(entry.value)});
            continue;
        }
        const auto* text = std::get_if<std::string>(&entry.value);
        if (!text) {
            bad.push_back(
                {"undecodable", Printable(name),
                 std::string("holds a plain ") + TypeName(entry.value) + " instead of an encoded text"});
            continue;
        }
        try {
            secure.push_back({"secure", Printable(name), DecodeToJson(*text)});
        } catch (const StoredValueError& e) {
            if (e.layer() == StoredValueLayer::Cipher) throw;
            bad.push_back({"undecodable", Printable(name), Describe(e)});
        }
    }
    // Sorts by the name as shown, since the order of encoded keys says nothing about their names.
    // Plain entries keep the order the store gave them.
    auto byKey = [](const ListedEntry& a, const ListedEntry& b) { return a.key < b.key; };
    std::stable_sort(secure.begin(), secure.end(), byKey);
    std::stable_sort(bad.begin(), bad.end(), byKey);
    secure.insert(secure.end(), plain.begin(), plain.end());
    secure.insert(secure.end(), bad.begin(), bad.end());
    return secure;
}

std::string GetPlain(const PreferenceStore& store, const std::string& key) {
    auto raw = store.GetRaw(key);
    if (!raw) throw InspectorError("no entry " + Printable(key));
    return PlainValue(*raw);
}

std::string GetSecure(const PreferenceStore& store, const std::string& name) {
    auto raw = store.GetRaw(PlayerPrefsExtensions::StoredKey(name));
    if (!raw) throw InspectorError("no secure entry " + Printable(name));
    const auto* text = std::get_if<std::string>(&*raw);
    if (!text) throw InspectorError("secure entry " + Printable(name) + " holds a plain " + TypeName(*raw));
    try {
        return DecodeToJson(*text);
    } catch (const StoredValueError& e) {
        throw InspectorError("secure entry " + Printable(name) + " does not decode: " + Describe(e));
    }
}

void SetPlain(PreferenceStore& store, const std::string& key, PlainType type, const std::string& value) {
    if (key.empty()) throw InspectorError("the key is empty");
    switch (type) {
        case PlainType::Int: {
            int32_t v = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            // The whole text must be used up: 4x stops at the x and is refused, as is 2147483648,
            // which is out of range.
            if (value.empty() || ec != std::errc() || end != value.data() + value.size())
                throw InspectorError("not a 32-bit integer: " + Printable(value));
            store.SetInt(key, v);
            break;
        }
        case PlainType::Float: {
            float v = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
            // from_chars also accepts inf and nan, so the isfinite check is what refuses them.
            if (value.empty() || ec != std::errc() || end != value.data() + value.size() || !std::isfinite(v))
                throw InspectorError("not a finite float: " + Printable(value));
            store.SetFloat(key, v);
            break;
        }
        case PlainType::String:
            store.SetString(key, value);
            break;
    }
}

void SetSecure(PreferenceStore& store, const std::string& name, const std::string& json) {
    if (name.empty()) throw InspectorError("the key name is empty");
    const Json value = ParseJsonArgument(json);
    // The parser goes by notation, so 5.0 and 1e3 count as floats too and are refused.
    if (value.is_number_float()) throw InspectorError("the game stores integers only, not " + json);
    if (value.is_null() || value.is_array())
        throw InspectorError(std::string("the game stores texts, integers, booleans and records, not ") +
                             value.type_name());
    // Writing the parsed value anew drops outer and inner whitespace, so " 1200 " is stored as
    // 1200; the ordered Json type keeps the members of a record in the order given.
    const std::string compact = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    store.SetString(PlayerPrefsExtensions::StoredKey(name), Encode(compact));
}

std::string Encode(const std::string& jsonText) {
    if (jsonText.empty()) throw InspectorError("nothing to encode");
    if (!Json::accept(jsonText)) throw InspectorError("not valid JSON: " + Printable(jsonText));
    return *SerializationHelper<std::string>::CompressAndEncryptData(jsonText);
}

std::string Decode(const std::string& stored) {
    try {
        return DecodeToJson(stored);
    } catch (const StoredValueError& e) {
        throw InspectorError("does not decode: " + Describe(e));
    }
}

}  // namespace vimo::store_tool
