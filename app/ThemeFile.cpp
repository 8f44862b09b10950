/*
 * Turns the JSON text of a theme into a checked set of colours that the game looks up by name.
 * Load reads the whole file and hands its text to Parse, which demands the two text fields and
 * then each name listed by ColorFields, stopping at the first bad one. A theme that comes back
 * therefore holds a colour for every listed name, and the look-ups rely on that. A failure at any
 * stage returns nothing and leaves its reason in `error`.
 */
#include "app/ThemeFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace vimo {

// Parse looks these names up letter for letter and requires each one, so a name added or respelled
// here must change in the theme files too.
const std::vector<std::string>& ThemeFile::ColorFields() {
    static const std::vector<std::string> fields = {
        "MainMenuPlayButtonBackground",
        "MainMenuPlayButtonIcon",
        "MainMenuShopButtonBackground",
        "MainMenuShopButtonIcon",
        "MainMenuLeaderboardButtonBackground",
        "MainMenuLeaderboardButtonIcon",
        "MainMenuThemeButtonBackground",
        "MainMenuThemeButtonIcon",
        "MainMenuSetttingsButtonBackground",
        "MainMenuSettingsButtonIcon",
        "MainMenu2",
        "MainMenu4",
        "MainMenu8",
        "MainMenuBoardSizeButton",
        "MainMenuBoardSizeText",
        "GamePlayBoosterButtonsBackground",
        "GamePlayBoosterButtonsIcon",
        "GamePlayBoosterButtonsCostText",
        "GamePlayShopButtonIcon",
        "GamePlayVideoButtonBackground",
        "GamePlayVideoButtonIcon",
        "GamePlayReplayButtonBackground",
        "GamePlayReplayButtonIcon",
        "GamePlayHomeButton",
        "GamePlayScore",
        "CelebrationColor",
        "SliderBackgroundColor",
        "PanelsButtonsBackground",
        "PanelsHeaderBackground",
        "Ball_2",
        "Ball_4",
        "Ball_8",
        "Ball_16",
        "Ball_32",
        "Ball_64",
        "Ball_128",
        "Ball_256",
        "Ball_512",
        "Ball_1K",
        "Ball_2K",
        "Ball_4K",
        "Ball_8K",
    };
    return fields;
}

std::optional<Color> ParseHexColor(std::string_view t) {
    // The length is tested first, so t[0] is never read from an empty text.
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return std::nullopt;
    // Alpha starts opaque and is overwritten only by the nine-character form.
    uint8_t c[4] = {0, 0, 0, 255};
    // Each step reads the two digits after position i: "#FF8000" gives 255 at i = 0, 128 at i = 2
    // and 0 at i = 4.
    for (size_t i = 0; i + 1 < t.size(); i += 2) {
        int v = 0;
        for (char ch : t.substr(i + 1, 2)) {
            int d = ch >= '0' && ch <= '9'   ? ch - '0'
                    : ch >= 'a' && ch <= 'f' ? ch - 'a' + 10
                    : ch >= 'A' && ch <= 'F' ? ch - 'A' + 10
                                             : -1;
            if (d < 0) return std::nullopt;
            v = v * 16 + d;
        }
        c[i / 2] = static_cast<uint8_t>(v);
    }
    return Color::FromRGBA8(c[0], c[1], c[2], c[3]);
}

std::optional<ThemeFile> ThemeFile::Parse(std::string_view text, const std::string& source,
                                          std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value,
    // tested next.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = source + ": not a JSON object";
        return std::nullopt;
    }
    ThemeFile t;
    auto str = [&](const char* field, std::string& out) {
        auto it = j.find(field);
        if (it == j.end() || !it->is_string() || it->get<std::string>().empty()) {
            error = source + ": field \"" + field + "\" must be a non-empty text";
            return false;
        }
        out = it->get<std::string>();
        return true;
    };
    if (!str("name", t.name) || !str("Background", t.Background)) return std::nullopt;
    for (const auto& f : ColorFields()) {
        auto it = j.find(f);
        std::optional<Color> c;
        // A missing field, a non-text value and a bad colour all leave `c` empty and share one
        // message.
        if (it != j.end() && it->is_string()) c = ParseHexColor(it->get<std::string>());
        if (!c) {
            error = source + ": field \"" + f + "\" must be a colour written #RRGGBB or #RRGGBBAA";
            return std::nullopt;
        }
        t.colors.emplace(f, *c);
    }
    return t;
}

std::optional<ThemeFile> ThemeFile::Load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream buf;
    // An empty file yields empty text, which Parse then rejects as not being a JSON object.
    buf << in.rdbuf();
    return Parse(buf.str(), file.string(), error);
}

Color ThemeFile::operator[](std::string_view field) const {
    // The map's transparent comparator lets a string_view be searched without building a string.
    auto it = colors.find(field);
    return it == colors.end() ? Color::FromRGBA8(255, 0, 255) : it->second;
}

Color ThemeFile::Ball(int value) const {
    static const char* const names[] = {"Ball_2",  "Ball_4",   "Ball_8",   "Ball_16",  "Ball_32",
                                        "Ball_64", "Ball_128", "Ball_256", "Ball_512", "Ball_1K",
                                        "Ball_2K", "Ball_4K",  "Ball_8K"};
    // Finds the first power of two not below `value`: 16 stops at i = 3, "Ball_16", and 5 rounds
    // up to "Ball_8". Values under 2 get the first name, and the bound of 12 keeps anything above
    // 8192 on the last.
    int i = 0;
    while (i < 12 && (2 << i) < value) ++i;
    return (*this)[names[i]];
}

}  // namespace vimo
