#pragma once
// The checks a picture file passes before any decoder sees it: pure functions over its text, so that
// they can be tested and fuzzed on their own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vimo {

// What a picture may be before anything of it is decoded. The game's own are a few kilobytes and at
// most a screen's size; anything far past that is a broken or hostile file, and refusing it here
// keeps a decoder from allocating, looping or overflowing on it.
constexpr uintmax_t kMaxSvgBytes = 1u << 20;
constexpr uintmax_t kMaxRasterBytes = 32u << 20;
constexpr int kMaxSide = 16384;
constexpr double kMaxPixels = 64.0 * 1024 * 1024;
constexpr size_t kMaxSvgElements = 20000;
// The SVG reader works in floats and misbehaves on numbers near their range (a gradient end of 1e39
// becomes infinite); no drawing of ours needs a coordinate past this.
constexpr double kMaxSvgNumber = 1e7;

// A picture of w x h pixels is one the game may hold.
bool PictureSideFits(double w, double h);

// The width and height of an SVG's root element in pixels, or of its viewBox when they are absent;
// nothing when the file leaves the size to the decoder (other units, one side only); {-1, -1} for a
// size past what any picture may have, in whatever unit it is written.
std::optional<std::pair<int, int>> SvgRootSize(std::string_view text);

// The first number of the SVG text that the reader cannot take, the element count when it is too
// high, or markup it mishandles (a "<" inside an attribute value, a paint on a gradient or a stop);
// empty when the text is fine. Numbers inside names, colours (#1e9fff) and embedded data are
// not numbers of the drawing and are skipped.
std::string SvgTextProblem(std::string_view text);

}  // namespace vimo
