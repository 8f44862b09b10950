#pragma once
// Records for the JSON layer: a struct lists its serializable members once, by declared name, and
// then reads and writes as a JSON object, nested in other records or in lists too.
//
//     struct Progress {
//         int32_t level = 0;
//         std::vector<int32_t> stars;
//         static constexpr auto SerializableMembers() {
//             return std::make_tuple(JsonMember("level", &Progress::level), JsonMember("stars",
//             &Progress::stars));
//         }
//     };
//
// Members are written in the listed order (with nlohmann::ordered_json, as the pipeline uses). Reading fills
// only the members the object names; names the record does not declare are ignored.
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace vimo {

template <class T, class M>
struct JsonMemberRef {
    const char* name;
    M T::*pointer;
};

template <class T, class M>
constexpr JsonMemberRef<T, M> JsonMember(const char* name, M T::*pointer) {
    return {name, pointer};
}

template <class T>
concept SerializableRecord = std::is_class_v<T> && std::is_default_constructible_v<T> && requires {
    T::SerializableMembers();
};

// How reading into an existing object treats the nested records and lists it already holds.
enum class ObjectCreationHandling {
    Auto,     // fill existing records and lists in place (lists get the read elements appended)
    Reuse,    // the same, for reading into an object the caller already holds
    Replace,  // start every nested record and list afresh
};

struct JsonReaderSettings {
    ObjectCreationHandling objectCreationHandling = ObjectCreationHandling::Auto;
};

namespace json_record {

template <class>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class Json, SerializableRecord T>
void Write(Json& j, const T& value) {
    j = Json::object();
    std::apply([&](const auto&... member) { ((j[member.name] = value.*(member.pointer)), ...); },
               T::SerializableMembers());
}

template <class Json, SerializableRecord T>
void Populate(const Json& j, T& target, const JsonReaderSettings& settings);

template <class Json, class M>
void PopulateMember(const Json& j, M& member, const JsonReaderSettings& settings) {
    if constexpr (SerializableRecord<M>) {
        if (settings.objectCreationHandling == ObjectCreationHandling::Replace) member = M{};
        Populate(j, member, settings);
    } else if constexpr (IsVector<M>::value) {
        if (!j.is_array())
            throw nlohmann::detail::type_error::create(
                302, "type must be array, but is " + std::string(j.type_name()), &j);
        if (settings.objectCreationHandling == ObjectCreationHandling::Replace) member.clear();
        for (const auto& element : j) member.push_back(element.template get<typename M::value_type>());
    } else {
        j.get_to(member);
    }
}

template <class Json, SerializableRecord T>
void Populate(const Json& j, T& target, const JsonReaderSettings& settings) {
    if (!j.is_object())
        throw nlohmann::detail::type_error::create(
            302, "type must be object, but is " + std::string(j.type_name()), &j);
    std::apply(
        [&](const auto&... member) {
            (
                [&] {
                    if (auto it = j.find(member.name); it != j.end())
                        PopulateMember(*it, target.*(member.pointer), settings);
                }(),
                ...);
        },
        T::SerializableMembers());
}

}  // namespace json_record

}  // namespace vimo

// Lets nlohmann::json read and write records wherever they appear (members, list elements).
template <vimo::SerializableRecord T>
struct nlohmann::adl_serializer<T> {
    template <class Json>
    static void to_json(Json& j, const T& value) {
        vimo::json_record::Write(j, value);
    }
    template <class Json>
    static void from_json(const Json& j, T& value) {
        value = T{};
        vimo::json_record::Populate(j, value, vimo::JsonReaderSettings{});
    }
};
