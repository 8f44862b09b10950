#pragma once
// Shorthand for the pipeline with every layer on: what the game stores and reads.
#include <optional>
#include <string>
#include <string_view>

#include "libs/storage/SerializationHelper.h"

namespace vimo {

struct SerializationExtensions {
    template <StoredValueType T>
    static std::string Serialize(const T& value) {
        return SerializationHelper<T>::Serialize(value, true);
    }
    template <StoredReferenceType T>
    static std::optional<std::string> Serialize(const T* value) {
        return SerializationHelper<T>::Serialize(value, true);
    }
    template <StoredValueType T>
    static T Deserialize(std::string_view data) {
        return SerializationHelper<T>::Deserialize(data, true);
    }
};

}  // namespace vimo
