#pragma once
// A colour theme as shipped in assets/themes/<name>.json: the background picture and one colour
// per element, under the names the theme records use ("MainMenu2", "Ball_16", ...). The file is
// read and checked once at start; a missing or malformed field is named in the error.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace vimo {

struct ThemeFile {
    std::string name;
    std::string Background;  // picture path, relative to the assets folder
    std::map<std::string, Color, std::less<>> colors;

    // Every colour field a theme file must carry.
    static const std::vector<std::string>& ColorFields();

    // Nothing, with `error` naming the file and the field, when the file cannot be used.
    static std::optional<ThemeFile> Load(const std::filesystem::path& file, std::string& error);
    static std::optional<ThemeFile> Parse(std::string_view json, const std::string& sourceName,
                                          std::string& error);

    // A field checked at load; an unknown name is a programming error and answers magenta.
    Color operator[](std::string_view field) const;
    // The colour of a ball value 2 .. 8192 ("Ball_2" ... "Ball_8K").
    Color Ball(int value) const;
};

// "#RRGGBB" or "#RRGGBBAA"; nothing for anything else.
std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace vimo
