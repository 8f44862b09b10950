#pragma once
// One colour theme: the background picture and the colour of every element a theme recolours,
// under the names the theme files use. Plain data; whoever loads the themes fills it.
#include <string>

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
};

}  // namespace vimo
