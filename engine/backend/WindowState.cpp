/*
 * Turns a window's place, size and fullscreen flag into JSON text and back. Load checks the file,
 * then hands its text to Parse, which starts from the fallback and overwrites one field at a time,
 * so one bad field does not cost the others. Problems gather in a string that Load logs as a
 * single warning. Save goes the other way, through a temporary file beside the real one.
 */
#include "engine/backend/WindowState.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace vimo {

namespace {

// A whole number within [lo, hi] at `key`, or nothing (and a note) when it is absent or not one.
std::optional<int> Whole(const nlohmann::json& j, const char* key, long lo, long hi, std::string& problem) {
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    // A number written with a fraction, such as 540.0, is stored as floating point and refused
    // here.
    if (it->is_number_integer()) {
        // Compared in 64 bits before the cast: 4294967616 is refused instead of being narrowed to
        // 320.
        auto v = it->get<long long>();
        if (v >= lo && v <= hi) return static_cast<int>(v);
    }
    problem += std::string(problem.empty() ? "" : "; ") + "\"" + key + "\" is not a whole number from " +
               std::to_string(lo) + " to " + std::to_string(hi);
    return std::nullopt;
}

}  // namespace

WindowState WindowState::Parse(std::string_view text, const WindowState& fallback, std::string& problem) {
    problem.clear();
    WindowState s = fallback;
    // The last argument turns exceptions off; malformed text gives a discarded value, tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        problem = "it is not a JSON object";
        return s;
    }
    // Positions may be negative (a screen left of the first), but not absurdly far away.
    if (auto x = Whole(j, "x", -kMaxSide, kMaxSide, problem)) s.x = x;
    if (auto y = Whole(j, "y", -kMaxSide, kMaxSide, problem)) s.y = y;
    if (auto w = Whole(j, "width", kMinWidth, kMaxSide, problem)) s.width = *w;
    if (auto h = Whole(j, "height", kMinHeight, kMaxSide, problem)) s.height = *h;
    if (auto it = j.find("fullscreen"); it != j.end()) {
        if (it->is_boolean())
            s.fullscreen = it->get<bool>();
        else
            problem += std::string(problem.empty() ? "" : "; ") + "\"fullscreen\" is not true or false";
    }
    return s;
}

WindowState WindowState::Load(const std::filesystem::path& file, const WindowState& fallback) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return fallback;  // first run: nothing kept yet
    // When the size cannot be read, file_size returns the largest value and sets `ec`, so that
    // case is refused too.
    if (std::filesystem::file_size(file, ec) > 4096 || ec) {
        Debug::LogWarning("Window state " + file.string() +
                          " is not a small file; the window opens as usual.");
        return fallback;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string problem;
    WindowState s = Parse(text.str(), fallback, problem);
    if (!problem.empty())
        Debug::LogWarning("Window state " + file.string() + ": " + problem + "; the default is used for it.");
    return s;
}

bool WindowState::Save(const std::filesystem::path& file) const {
    nlohmann::json j = {{"width", width}, {"height", height}, {"fullscreen", fullscreen}};
    // An unset position is left out, so Parse keeps its fallback's.
    if (x) j["x"] = *x;
    if (y) j["y"] = *y;
    std::filesystem::path temp = file;
    // Same folder as the target, so the rename stays within one file system.
    temp += ".tmp";
    {
        // The enclosing block closes the stream before the rename.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << j.dump() << "\n";
        // Pushes buffered text out so that a failed write shows in the test below.
        out.flush();
        if (!out) {
            Debug::LogWarning("Window state could not be written to " + temp.string() + ".");
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        Debug::LogWarning("Window state could not be kept at " + file.string() + ": " + ec.message() + ".");
        // Reuses `ec`, so it must come after the message is logged.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace vimo
