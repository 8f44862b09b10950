#pragma once
// The active screen of the screen manager: decides what Back does and is written by every panel.

namespace vimo {

enum class Screens {
    Gameplayscreen = 0,
    WelcomeScreen = 1,
    PauseMenu = 2,  // the end-of-game panel
    YesNoMenu = 3,
    SettingsPanel = 4,
    ShopPanel = 5,
    RatePanel = 6,
    WatchPanel = 7,
    DialogAdPanel = 8,  // no operation enters it
    Tutorial = 9,
    ThemePanel = 10,
    LevelFinishMenu = 11,
    ExitConfirmPopUp = 12,
    ConsentDialog = 13,  // our own: the consent dialog opened from the settings or at start
};

}  // namespace vimo
