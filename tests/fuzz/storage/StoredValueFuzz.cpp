// Untrusted stored values through every layer of the pipeline and the typed preference readers.
//
// The first byte picks where the input enters: a stored string (all layers), a compressed text
// (Base64 + gzip + JSON), a raw gzip member, a JSON text, or a plain preference text. Random stored
// strings almost never get past the padding check, so the inner layers get their own entries.
// The documented errors (StoredValueError, PreferenceFormatError) are expected; anything else -- a
// crash, undefined behaviour, a leak, another exception -- is a finding. A value that reads back
// must also survive a write and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/services/MemoryPreferenceStore.h"
#include "libs/storage/GZip.h"
#include "libs/storage/GenericPlayerPrefs.h"
#include "libs/storage/SerializationExtensions.h"
#include "libs/storage/StorageErrors.h"

namespace {

using namespace vimo;

struct Inner {
    int32_t a = 0;
    std::string b;
    float f = 0;
    static constexpr auto SerializableMembers() {
        return std::make_tuple(JsonMember("a", &Inner::a), JsonMember("b", &Inner::b),
                               JsonMember("f", &Inner::f));
    }
};

struct Record {
    int64_t n = 0;
    bool flag = false;
    std::string name;
    Inner inner;
    std::vector<int32_t> list;
    std::vector<Inner> items;
    static constexpr auto SerializableMembers() {
        return std::make_tuple(JsonMember("n", &Record::n), JsonMember("flag", &Record::flag),
                               JsonMember("name", &Record::name), JsonMember("inner", &Record::inner),
                               JsonMember("list", &Record::list), JsonMember("items", &Record::items));
    }
};

void Check(bool ok) {
    if (!ok) std::abort();
}

template <class T>
bool Same(const T& a, const T& b) {
    if constexpr (SerializableRecord<T>)
        return SerializationHelper<T>::SerializeAsJson(a) == SerializationHelper<T>::SerializeAsJson(b);
    else
        return a == b;
}

// Reads `json` as T with no decryption, then checks that writing and reading it again (through every
// layer) gives the same value.
template <class T>
void ReadJson(std::string_view json) {
    try {
        T value = SerializationHelper<T>::Deserialize(json, false);
        const std::string stored = SerializationExtensions::Serialize(value);
        Check(Same(SerializationExtensions::Deserialize<T>(stored), value));
    } catch (const StoredValueError&) {
    }
}

template <class T>
void ReadStored(std::string_view stored) {
    try {
        T value = SerializationExtensions::Deserialize<T>(stored);
        Check(
            Same(SerializationExtensions::Deserialize<T>(SerializationExtensions::Serialize(value)), value));
    } catch (const StoredValueError&) {
    }
}

void AllTypesFromJson(std::string_view json) {
    ReadJson<int32_t>(json);
    ReadJson<int64_t>(json);
    ReadJson<bool>(json);
    ReadJson<std::string>(json);
    ReadJson<Record>(json);
    try {
        Record existing{1, true, "x", {2, "y", 0.5f}, {3}, {{4, "z", -1}}};
        SerializationHelper<Record>::DeserializeInto(json, existing, false);
    } catch (const StoredValueError&) {
    }
}

void AllTypesFromInflated(std::string_view compressed) {
    std::optional<std::string> json;
    try {
        json = GZip::DecompressData(compressed);
    } catch (const StoredValueError&) {
        return;
    }
    if (json) AllTypesFromJson(*json);
}

template <class T>
void ReadPlainArray(const MemoryPreferenceStore& store) {
    try {
        auto values = GenericPlayerPrefs::Get<T>(store, "k", std::vector<T>{});
        MemoryPreferenceStore copy;
        GenericPlayerPrefs::Set<T>(copy, "k", values);
        auto again = GenericPlayerPrefs::Get<T>(copy, "k", std::vector<T>{});
        Check(again.size() == values.size());
    } catch (const PreferenceFormatError&) {
    }
}

void PlainPreference(std::string_view text) {
    MemoryPreferenceStore store;
    store.SetString("k", std::string(text));
    try {
        Vec3 v = GenericPlayerPrefs::Get(store, "k", Vec3{});
        // The stored form rounds to two decimals; reading it back must give a vector again.
        (void)GenericPlayerPrefs::StringToVector3(GenericPlayerPrefs::Vector3ToString(v));
    } catch (const PreferenceFormatError&) {
    }
    ReadPlainArray<bool>(store);
    ReadPlainArray<int32_t>(store);
    ReadPlainArray<float>(store);
    ReadPlainArray<std::string>(store);
    ReadPlainArray<Vec3>(store);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 5) {
        case 0:
            ReadStored<int32_t>(input);
            ReadStored<int64_t>(input);
            ReadStored<bool>(input);
            ReadStored<std::string>(input);
            ReadStored<Record>(input);
            break;
        case 1:
            AllTypesFromInflated(input);
            break;
        case 2:
            try {
                auto bytes = GZip::DecompressBytes(std::span(data + 1, size - 1));
                AllTypesFromJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            } catch (const StoredValueError&) {
            }
            break;
        case 3:
            AllTypesFromJson(input);
            break;
        case 4:
            PlainPreference(input);
            break;
    }
    return 0;
}
