#pragma once
// The stored-value pipeline over one value type: JSON text, then gzip with Base64, then Triple DES
// with Base64 (see GZip.h and Crypto.h). Stateless; every operation is static.
//
// Value types and their JSON text:
//   std::string       a JSON string literal; only '"', '\' and control characters are escaped
//   int32_t, int64_t  decimal digits, a leading '-' when negative
//   bool              true / false
//   records           a JSON object of the members listed by SerializableMembers() (JsonRecord.h)
// Reading accepts exactly these JSON types: "250" (quoted) is not an integer, 250.0 is not either.
//
// Errors: reading throws the StoredValueError of the layer that meets the fault (StorageErrors.h)
// and catches nothing; nothing is written anywhere.
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "libs/storage/Crypto.h"
#include "libs/storage/GZip.h"
#include "libs/storage/JsonRecord.h"
#include "libs/storage/StorageErrors.h"

namespace vimo {

template <class T>
concept StoredValueType = std::same_as<T, std::string> || std::same_as<T, bool> || std::same_as<T, int32_t> ||
    std::same_as<T, int64_t> || SerializableRecord<T>;

// Text and records may be absent (passed as a null pointer); numbers and booleans always exist.
template <class T>
concept StoredReferenceType = std::same_as<T, std::string> || SerializableRecord<T>;

template <StoredValueType T>
class SerializationHelper {
    // Keeps the members of a record in their declared order.
    using Json = nlohmann::ordered_json;

  public:
    static std::string Serialize(const T& objectToSerialize, bool encrypt) {
        std::string json = SerializeAsJson(objectToSerialize);
        if (!encrypt) return json;
        return *CompressAndEncryptData(json);  // never empty: every JSON text has a character
    }

    // An absent value gives an absent result, without producing JSON.
    static std::optional<std::string> Serialize(const T* objectToSerialize,
                                                bool encrypt) requires StoredReferenceType<T> {
        if (!objectToSerialize) return std::nullopt;
        return Serialize(*objectToSerialize, encrypt);
    }

    static T Deserialize(std::string_view dataToDeserialize, bool decrypt) {
        if (dataToDeserialize.empty()) throw EmptyInputError("dataToDeserialize cannot be null or empty!");
        if (!decrypt) return FromJson(dataToDeserialize);
        return FromJson(Decode(dataToDeserialize));
    }

    // Fills the members of an existing record; an empty input changes nothing and is no error.
    static void DeserializeInto(std::string_view dataToDeserialize, T& objectToLoadInto,
                                bool decrypt) requires SerializableRecord<T> {
        if (dataToDeserialize.empty()) return;
        const std::string json = decrypt ? Decode(dataToDeserialize) : std::string(dataToDeserialize);
        PopulateFromJson(json, objectToLoadInto);
    }

    static std::optional<std::string> CompressAndEncryptData(std::string_view serializedData) {
        if (serializedData.empty()) return std::nullopt;
        return Crypto::Encrypt(*GZip::CompressData(serializedData));
    }

    static std::string SerializeAsJson(const T& objectToSerialize) {
        return Json(objectToSerialize).dump(-1, ' ', false, Json::error_handler_t::replace);
    }

    // Copies every serializable member of `objectToBeClonned` into `objectToFill` by way of its JSON
    // text; nothing happens when the source is absent.
    static void CloneObject(T& objectToFill, const T* objectToBeClonned) requires SerializableRecord<T> {
        if (!objectToBeClonned) return;
        PopulateFromJson(SerializeAsJson(*objectToBeClonned), objectToFill);
    }

    // Reading into an existing record keeps its nested records and lists and fills them.
    static const JsonReaderSettings& populateObjectSettings() {
        static const JsonReaderSettings settings{ObjectCreationHandling::Reuse};
        return settings;
    }

  private:
    static std::string Decode(std::string_view stored) {
        auto json = GZip::DecompressData(Crypto::Decrypt(stored));
        if (!json) throw GZipError("decrypted text is empty, not a gzip member");
        return *json;
    }

    static Json Parse(std::string_view json) {
        try {
            return Json::parse(json);
        } catch (const Json::parse_error& e) {
            throw JsonError("JSON text is not valid JSON (at byte " + std::to_string(e.byte) + ")");
        } catch (const Json::exception& e) {
            // A number too large for a double ("1e999") is an out_of_range error of the parser.
            throw JsonError(std::string("JSON text is not valid JSON: ") + e.what());
        }
    }

    [[noreturn]] static void WrongType(const Json& j) {
        throw JsonError(std::string("JSON text holds ") + j.type_name() + ", not " + TypeName());
    }

    static const char* TypeName() {
        if constexpr (std::same_as<T, std::string>) return "a text";
        if constexpr (std::same_as<T, bool>) return "a boolean";
        if constexpr (std::same_as<T, int32_t>) return "a 32-bit integer";
        if constexpr (std::same_as<T, int64_t>) return "a 64-bit integer";
        return "a record";
    }

    static T FromJson(std::string_view text) {
        const Json j = Parse(text);
        if constexpr (std::same_as<T, std::string>) {
            if (!j.is_string()) WrongType(j);
            return j.get<std::string>();
        } else if constexpr (std::same_as<T, bool>) {
            if (!j.is_boolean()) WrongType(j);
            return j.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (!j.is_number_integer()) WrongType(j);
            if (j.is_number_unsigned()) {
                const auto u = j.get<uint64_t>();
                if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                    throw JsonError("JSON number " + std::to_string(u) + " does not fit " + TypeName());
                return static_cast<T>(u);
            }
            const auto v = j.get<int64_t>();
            if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
                throw JsonError("JSON number " + std::to_string(v) + " does not fit " + TypeName());
            return static_cast<T>(v);
        } else {
            T value{};
            PopulateJson(j, value, JsonReaderSettings{});
            return value;
        }
    }

    static void PopulateFromJson(std::string_view text, T& target) {
        PopulateJson(Parse(text), target, populateObjectSettings());
    }

    static void PopulateJson(const Json& j, T& target, const JsonReaderSettings& settings) {
        try {
            json_record::Populate(j, target, settings);
        } catch (const Json::exception& e) {
            throw JsonError(std::string("JSON text is not ") + TypeName() + ": " + e.what());
        }
    }
};

}  // namespace vimo
