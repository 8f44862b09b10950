#pragma once
// The stored form of a preference array: {"values":["3","0","12"]}, one text per element.
#include <string>
#include <tuple>
#include <vector>

#include "libs/storage/JsonRecord.h"

namespace vimo {

struct SerializedStrArray {
    std::vector<std::string> values;

    static constexpr auto SerializableMembers() {
        return std::make_tuple(JsonMember("values", &SerializedStrArray::values));
    }
};

}  // namespace vimo
