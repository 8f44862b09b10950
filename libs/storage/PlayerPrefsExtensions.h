#pragma once
// The preference-store front of the stored-value pipeline. A value v under the key name k is one
// entry of the store: key Serialize<std::string>(k), value Serialize<T>(v), both with every layer
// on. Nothing is cached: the key is encoded afresh on every access.
//
//     PlayerPrefsExtensions::SetToPlayerPrefs(credit, "CreditNew");
//     int credit = PlayerPrefsExtensions::GetFromPlayerPrefs("CreditNew", 200);
//
// The plain overloads go through PlayerPrefs (the current runtime's store); the others take a store.
// Neither ever saves: the caller saves after its writes. Reading an entry that does not decode throws
// the StoredValueError of the failing layer and leaves the entry as it is.
#include <string>

#include "engine/services/PlayerPrefs.h"
#include "engine/services/PreferenceStore.h"
#include "libs/storage/PrefsKey.h"
#include "libs/storage/SerializationExtensions.h"

namespace vimo {

struct PlayerPrefsExtensions {
    template <StoredValueType T>
    static void SetToPlayerPrefs(PreferenceStore& store, const T& value, const PrefsKey& key) {
        // Value first: if encoding throws, the store has not been touched.
        std::string encoded = SerializationExtensions::Serialize<T>(value);
        store.SetString(StoredKey(key), encoded);
    }

    // A missing entry, or one holding the empty text, answers `defaultValue`.
    template <StoredValueType T>
    static T GetFromPlayerPrefs(const PreferenceStore& store, const PrefsKey& key, const T& defaultValue) {
        const std::string stored = store.GetString(StoredKey(key), "");
        if (stored.empty()) return defaultValue;
        return SerializationExtensions::Deserialize<T>(stored);
    }

    template <StoredValueType T>
    static void SetToPlayerPrefs(const T& value, const PrefsKey& key) {
        SetToPlayerPrefs<T>(PlayerPrefs::Store(), value, key);
    }
    template <StoredValueType T>
    static T GetFromPlayerPrefs(const PrefsKey& key, const T& defaultValue) {
        return GetFromPlayerPrefs<T>(PlayerPrefs::Store(), key, defaultValue);
    }

    // The store key of a pipeline entry: Serialize<std::string>(key name). Also the existence test
    // of an entry: store.HasKey(StoredKey(name)).
    static std::string StoredKey(const PrefsKey& key) {
        return SerializationExtensions::Serialize<std::string>(key.name());
    }
    static bool HasKey(const PreferenceStore& store, const PrefsKey& key) {
        return store.HasKey(StoredKey(key));
    }
    static bool HasKey(const PrefsKey& key) { return HasKey(PlayerPrefs::Store(), key); }
};

}  // namespace vimo
