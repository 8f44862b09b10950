#pragma once
// One colour theme: a background picture and the colour of every element it recolours. Themes are
// data, one file per theme in assets/themes/ ("Ball_16": "#FFB547", ...), listed in order by
// assets/themes/themes.json, whose order is the theme number. Files are read and checked once at
// start; a missing or malformed field is named in the error with its file.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace vimo {

struct Theme {
    std::string name;
    std::string Background;  // picture path, relative to the assets folder

    // main menu
    Color MainMenuPlayButtonBackground, MainMenuPlayButtonIcon, MainMenuShopButtonBackground,
        MainMenuShopButtonIcon, MainMenuLeaderboardButtonBackground, MainMenuLeaderboardButtonIcon,
        MainMenuThemeButtonBackground, MainMenuThemeButtonIcon, MainMenuSetttingsButtonBackground,
        MainMenuSettingsButtonIcon, MainMenu2, MainMenu4, MainMenu8, MainMenuBoardSizeButton,
        MainMenuBoardSizeText;
    // gameplay
    Color GamePlayBoosterButtonsBackground, GamePlayBoosterButtonsIcon, GamePlayBoosterButtonsCostText,
        GamePlayShopButtonIcon, GamePlayVideoButtonBackground, GamePlayVideoButtonIcon,
        GamePlayReplayButtonBackground, GamePlayReplayButtonIcon, GamePlayHomeButton, GamePlayScore,
        CelebrationColor, SliderBackgroundColor;
    // panels
    Color PanelsButtonsBackground, PanelsHeaderBackground;
    // balls
    Color Ball_2, Ball_4, Ball_8, Ball_16, Ball_32, Ball_64, Ball_128, Ball_256, Ball_512, Ball_1K, Ball_2K,
        Ball_4K, Ball_8K;
    // Our own, optional in a theme file: the face of the pills behind the coin count and the board size,
    // white unless a dark theme asks for a face its light texts can be read on.
    Color PillBackground = Color::white();

    // Every colour field by its name in the files, in declaration order.
    struct Field {
        const char* name;
        Color Theme::*member;
    };
    static const std::vector<Field>& ColorFields();
    // "#RRGGBB" or "#RRGGBBAA"; nothing for anything else.
    static std::optional<Color> ParseColor(std::string_view text);
    // The thirteen ball colours, 2 up to 8K.
    std::vector<Color> Balls() const;

    // Nothing, with `error` naming the file and the field, when the text cannot be used.
    static std::optional<Theme> Parse(std::string_view json, const std::string& sourceName,
                                      std::string& error);
    static std::optional<Theme> Load(const std::filesystem::path& file, std::string& error);
};

// A theme file is about 1.5 KB of colours; one far past that is not a theme, and is not read.
inline constexpr uintmax_t kMaxThemeBytes = 64u << 10;

// One entry of the theme list: the theme and whether it is selectable without buying.
struct ThemeEntry {
    Theme theme;
    bool isFree = false;
};

// Reads <assetsDir>/themes/themes.json ({"themes": [{"file": "default.json", "isFree": true}, ...]})
// and every file it names. Nothing, with `error` naming the file and the field, when any is unusable:
// theme numbers are stored, so a list with a hole would shift every theme after it.
std::optional<std::vector<ThemeEntry>> LoadThemeList(const std::filesystem::path& assetsDir,
                                                     std::string& error);

}  // namespace vimo
