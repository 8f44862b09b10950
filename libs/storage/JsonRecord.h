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
// only the members the object names; names the record does not declare are ignored. Members and list
// elements are read as strictly as a value on its own: an integer member takes only a JSON integer
// that fits its type (not 2.75, true or 4294967297 for 32 bits), a boolean only true or false, a float
// only a number within its range.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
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

template <class Json>
[[noreturn]] void WrongType(const Json& j, const char* expected) {
    throw nlohmann::detail::type_error::create(
        302, std::string("type must be ") + expected + ", but is " + std::string(j.type_name()), &j);
}

// One scalar, with the checks nlohmann's own conversions leave out (they truncate 2.75, take true as
// 1, wrap 4294967297 and turn 1e300 into undefined behaviour).
template <class M, class Json>
M ReadScalar(const Json& j) {
    if constexpr (std::is_same_v<M, bool>) {
        if (!j.is_boolean()) WrongType(j, "boolean");
        return j.template get<bool>();
    } else if constexpr (std::is_integral_v<M>) {
        if (!j.is_number_integer()) WrongType(j, "an integer");
        const bool fits = j.is_number_unsigned() ? std::in_range<M>(j.template get<uint64_t>())
                                                 : std::in_range<M>(j.template get<int64_t>());
        if (!fits)
            throw nlohmann::detail::out_of_range::create(406, "integer " + j.dump() + " is out of range", &j);
        return j.is_number_unsigned() ? static_cast<M>(j.template get<uint64_t>())
                                      : static_cast<M>(j.template get<int64_t>());
    } else if constexpr (std::is_floating_point_v<M>) {
        if (!j.is_number()) WrongType(j, "number");
        const double d = j.template get<double>();
        if (std::isfinite(d) && (d > std::numeric_limits<M>::max() || d < std::numeric_limits<M>::lowest()))
            throw nlohmann::detail::out_of_range::create(406, "number " + j.dump() + " is out of range", &j);
        return static_cast<M>(d);
    } else {
        return j.template get<M>();
    }
}

template <class Json, class M>
void PopulateMember(const Json& j, M& member, const JsonReaderSettings& settings) {
    if constexpr (SerializableRecord<M>) {
        if (settings.objectCreationHandling == ObjectCreationHandling::Replace) member = M{};
        Populate(j, member, settings);
    } else if constexpr (IsVector<M>::value) {
        if (!j.is_array()) WrongType(j, "array");
        if (settings.objectCreationHandling == ObjectCreationHandling::Replace) member.clear();
        for (const auto& element : j) {
            // Elements are new objects, read with the default settings like any record of a list.
            typename M::value_type value{};
            PopulateMember(element, value, JsonReaderSettings{});
            member.push_back(std::move(value));
        }
    } else {
        member = ReadScalar<M>(j);
    }
}

template <class Json, SerializableRecord T>
void Populate(const Json& j, T& target, const JsonReaderSettings& settings) {
    if (!j.is_object()) WrongType(j, "object");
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
