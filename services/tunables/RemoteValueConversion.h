#pragma once
// How a fetched remote value (always text) becomes a tunable. Pure: no store, no log.
//
//   - a boolean compares without regard to case: "1", "true", "t", "yes", "y", "on" are true;
//     "0", "false", "f", "no", "n", "off" and the empty text are false; anything else fails with
//     "ConfigValue '<text>' is not a boolean value";
//   - an integer is a signed 64-bit decimal (white space around it and a leading sign allowed),
//     narrowed to its low 32 bits; the empty text and any other text fail;
//   - a text tunable takes the text unchanged.
//
// The update stops at the first failure and logs its message, so the message names the value.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vimo {

template <class T>
struct Converted {
    std::optional<T> value;
    std::string error;  // set when value is empty

    bool ok() const { return value.has_value(); }
};

Converted<bool> ConvertRemoteBool(std::string_view text);
Converted<int64_t> ParseRemoteInt64(std::string_view text);
// ParseRemoteInt64 narrowed to the low 32 bits (2^32 + 100 gives 100).
Converted<int32_t> ConvertRemoteInt(std::string_view text);

}  // namespace vimo
