#pragma once
// The ad library's log lines: "{0} --> {1}() --> {2}" (class, operation, detail), and the retry
// delay every adapter uses after a failed load.
#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>

namespace vimo::adlog {

inline std::string Line(std::string_view cls, std::string_view op, std::string_view detail) {
    return fmt::format("{0} --> {1}() --> {2}", cls, op, detail);
}

// After n consecutive failed loads the next attempt waits 2^min(n, 6) seconds: 2, 4, 8, 16, 32,
// then 64 for every further failure.
inline float RetryDelaySeconds(int consecutiveFailures) {
    const int n = std::clamp(consecutiveFailures, 1, 6);
    return static_cast<float>(1 << n);
}

}  // namespace vimo::adlog
