#pragma once
// The shape of a language's data file:
//
//     {"items": [{"key": "game_over", "value": "Game Over"}, ...]}
//
// Parse checks everything the table relies on (an "items" array of objects with string "key" and
// "value", no key twice) and says what is wrong and where, so that a packaging error is found by
// its message and not by a blank label.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vimo {

struct LocalizationItem {
    std::string key;
    std::string value;
};

struct LocalizationData {
    std::vector<LocalizationItem> items;

    // The items in file order, or nothing with `error` set ("item 12: \"key\" is not a string").
    static std::optional<LocalizationData> Parse(std::string_view json, std::string& error);
};

}  // namespace vimo
