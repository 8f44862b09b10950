#pragma once
// Where the window was and how large, kept between runs in a small JSON file of the data folder:
//
//     {"x": 120, "y": 80, "width": 540, "height": 960, "fullscreen": false}
//
// Read leniently: a missing, unreadable or damaged file, or a field out of range, gives the
// defaults for what it cannot use (with one log line naming the file), never a window that cannot
// be seen or used. Written whole to a temporary file and renamed, so a kill never leaves half.
#include <filesystem>
#include <optional>
#include <string_view>

namespace vimo {

struct WindowState {
    // The smallest window the portrait layout is drawn for, in points.
    static constexpr int kMinWidth = 320;
    static constexpr int kMinHeight = 480;
    static constexpr int kMaxSide = 16384;

    std::optional<int> x{}, y{};  // nothing: centred
    int width = 540, height = 960;
    bool fullscreen = false;
    bool operator==(const WindowState&) const = default;

    // The state a text describes; fields it lacks or that are out of range keep `fallback`'s.
    // `problem` tells what was not used (empty when all was).
    static WindowState Parse(std::string_view json, const WindowState& fallback, std::string& problem);
    static WindowState Load(const std::filesystem::path& file, const WindowState& fallback);
    bool Save(const std::filesystem::path& file) const;
};

}  // namespace vimo
