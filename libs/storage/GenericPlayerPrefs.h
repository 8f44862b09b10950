#pragma once
// Typed access to plain preferences (no pipeline: keys and values are stored as they are).
//
//   bool      integer slot, 1 for true, 0 for false; only a stored 1 reads as true
//   int32_t   integer slot
//   float     float slot
//   string    text slot
//   Vec3      text slot, "(1.50, -2.00, 0.25)": two decimals, '.' as decimal point
//   arrays    text slot, {"values":[...]} with one text per element: booleans "True"/"False",
//             integers in decimal, floats in the shortest form that reads back the same, texts as
//             they are, vectors as above
//
// Only these types compile; an absent text (a null pointer) as default or value throws
// std::invalid_argument "Not supported type: std::string" and writes nothing. The overloads without a store
// go through PlayerPrefs (the current runtime's store). Nothing here saves the store.
//
// Text that does not hold the requested type (a vector with fewer than three components, an
// array that is not the JSON record, an element that does not parse) throws PreferenceFormatError;
// nothing is written in that case.
#include <concepts>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"

namespace vimo {

template <class T>
concept PrefValueType = std::same_as<T, bool> || std::same_as<T, int32_t> || std::same_as<T, float> ||
    std::same_as<T, std::string> || std::same_as<T, Vec3>;

namespace prefs_text {
// One element of an array, and the vector form.
std::string Format(bool value);
std::string Format(int32_t value);
std::string Format(float value);
inline const std::string& Format(const std::string& value) { return value; }
std::string Format(Vec3 value);

// Parse the text of one element as T (surrounding white space allowed; booleans case-insensitive).
// Throws PreferenceFormatError.
template <PrefValueType T>
T Parse(std::string_view text);
template <>
bool Parse<bool>(std::string_view text);
template <>
int32_t Parse<int32_t>(std::string_view text);
template <>
float Parse<float>(std::string_view text);
template <>
std::string Parse<std::string>(std::string_view text);
template <>
Vec3 Parse<Vec3>(std::string_view text);

// Exact equality as the caches decide it: NaN equals NaN, so a NaN is not written again and again.
inline bool Equal(float a, float b) { return a == b || (a != a && b != b); }
inline bool Equal(bool a, bool b) { return a == b; }
inline bool Equal(int32_t a, int32_t b) { return a == b; }
inline bool Equal(const std::string& a, const std::string& b) { return a == b; }
inline bool Equal(Vec3 a, Vec3 b) { return Equal(a.x, b.x) && Equal(a.y, b.y) && Equal(a.z, b.z); }

std::vector<std::string> ReadArrayRecord(const std::string& key, const std::string& text);
std::string WriteArrayRecord(std::vector<std::string> values);
}  // namespace prefs_text

struct GenericPlayerPrefs {
    static constexpr const char* kNotSupportedText = "Not supported type: std::string";

    template <PrefValueType T>
    static T Get(const PreferenceStore& store, const std::string& key, const T& defaultValue) {
        if constexpr (std::same_as<T, bool>) {
            return store.GetInt(key, defaultValue ? 1 : 0) == 1;
        } else if constexpr (std::same_as<T, int32_t>) {
            return store.GetInt(key, defaultValue);
        } else if constexpr (std::same_as<T, float>) {
            return store.GetFloat(key, defaultValue);
        } else if constexpr (std::same_as<T, std::string>) {
            return store.GetString(key, defaultValue);
        } else {
            return StringToVector3(store.GetString(key, prefs_text::Format(defaultValue)));
        }
    }
    static std::string Get(const PreferenceStore& store, const std::string& key, const char* defaultValue) {
        if (!defaultValue) throw std::invalid_argument(kNotSupportedText);
        return Get<std::string>(store, key, std::string(defaultValue));
    }

    template <PrefValueType T>
    static void Set(PreferenceStore& store, const std::string& key, const T& value) {
        if constexpr (std::same_as<T, bool>) {
            store.SetInt(key, value ? 1 : 0);
        } else if constexpr (std::same_as<T, int32_t>) {
            store.SetInt(key, value);
        } else if constexpr (std::same_as<T, float>) {
            store.SetFloat(key, value);
        } else if constexpr (std::same_as<T, std::string>) {
            store.SetString(key, value);
        } else {
            store.SetString(key, prefs_text::Format(value));
        }
    }
    static void Set(PreferenceStore& store, const std::string& key, const char* value) {
        if (!value) throw std::invalid_argument(kNotSupportedText);
        Set<std::string>(store, key, std::string(value));
    }

    // A missing key or an empty text answers `defaultValues`.
    template <PrefValueType T>
    static std::vector<T> Get(const PreferenceStore& store, const std::string& key,
                              const std::vector<T>& defaultValues) {
        const std::string text = store.GetString(key, "");
        if (text.empty()) return defaultValues;
        std::vector<T> values;
        for (const auto& element : prefs_text::ReadArrayRecord(key, text))
            values.push_back(prefs_text::Parse<T>(element));
        return values;
    }

    template <PrefValueType T>
    static void Set(PreferenceStore& store, const std::string& key, const std::vector<T>& values) {
        store.SetString(key, ToJsonFromArray(values));
    }

    template <PrefValueType T>
    static std::string ToJsonFromArray(const std::vector<T>& values) {
        std::vector<std::string> texts;
        texts.reserve(values.size());
        for (const auto& v : values) texts.push_back(prefs_text::Format(v));
        return prefs_text::WriteArrayRecord(std::move(texts));
    }

    // "(x, y, z)": the parentheses are optional, the text is split at every ',', and the first three
    // pieces are read as floats with '.' as decimal point. Throws PreferenceFormatError.
    static Vec3 StringToVector3(std::string_view sVector);
    // The stored form of a vector: "(1.23, 5.00, -2.50)".
    static std::string Vector3ToString(Vec3 value) { return prefs_text::Format(value); }

    // The same on the current runtime's store.
    template <PrefValueType T>
    static T Get(const std::string& key, const T& defaultValue) {
        return Get<T>(PlayerPrefs::Store(), key, defaultValue);
    }
    static std::string Get(const std::string& key, const char* defaultValue) {
        return Get(PlayerPrefs::Store(), key, defaultValue);
    }
    template <PrefValueType T>
    static void Set(const std::string& key, const T& value) {
        Set<T>(PlayerPrefs::Store(), key, value);
    }
    static void Set(const std::string& key, const char* value) { Set(PlayerPrefs::Store(), key, value); }
    template <PrefValueType T>
    static std::vector<T> Get(const std::string& key, const std::vector<T>& defaultValues) {
        return Get<T>(PlayerPrefs::Store(), key, defaultValues);
    }
    template <PrefValueType T>
    static void Set(const std::string& key, const std::vector<T>& values) {
        Set<T>(PlayerPrefs::Store(), key, values);
    }
};

}  // namespace vimo
