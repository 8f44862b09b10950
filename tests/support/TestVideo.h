#pragma once
// Test videos made at test time with the ffmpeg command line: a second of one colour, then a second
// of another, at a small size, so a test knows which colour each moment shows.
//
//     auto file = MakeColourVideo(dir / "clip.mp4");
//     if (!file) GTEST_SKIP() << kNoFfmpeg;
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace vimo::testing {

inline constexpr const char* kNoFfmpeg =
    "the ffmpeg command line is not installed: no test video can be made";

inline bool HaveFfmpeg() { return std::system("ffmpeg -version > /dev/null 2>&1") == 0; }

struct ColourVideo {
    std::string first = "red", second = "blue";
    double secondsEach = 1;
    int fps = 10;
    int width = 64, height = 48;
    std::string codec = "mpeg4";  // an encoder of the ffmpeg command line
};

// Writes the video (by default MPEG-4 part 2; the container follows the file's extension; every
// frame a key frame) to `file`; none when ffmpeg or its encoder is missing or fails. The path is ours (a
// temporary folder), quoted for the shell.
inline std::optional<std::filesystem::path> MakeColourVideo(const std::filesystem::path& file,
                                                            const ColourVideo& v = {}) {
    if (!HaveFfmpeg()) return std::nullopt;
    auto source = [&](const std::string& colour) {
        return "-f lavfi -i color=c=" + colour + ":s=" + std::to_string(v.width) + "x" +
               std::to_string(v.height) + ":r=" + std::to_string(v.fps) +
               ":d=" + std::to_string(v.secondsEach) + " ";
    };
    std::string cmd = "ffmpeg -v error -y " + source(v.first) + source(v.second) +
                      "-filter_complex '[0:v][1:v]concat=n=2:v=1[out]' -map '[out]' -c:v " + v.codec +
                      " -q:v 2 -g 1 -pix_fmt yuv420p '" + file.string() + "' > /dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0 || !std::filesystem::exists(file)) return std::nullopt;
    return file;
}

}  // namespace vimo::testing
