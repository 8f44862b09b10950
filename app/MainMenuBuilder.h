#pragma once
// The main menu of the "Main" scene: the logo with its seven pieces, the title balls 2, 4 and 8,
// the play button, the board-size selector, the theme, shop, leaderboard and settings buttons and
// the cross-promotion tile (hidden). Objects carry the names of the fields that reference them.
#include "game/common/PanelKit.h"

namespace vimo {

struct Theme;
class Image;

struct MainMenuParts {
    Node* root = nullptr;  // "MainMenu", a full-canvas group
    Node* MainMenuDefalutThemeBg = nullptr;
    Node* MainMenuLogo = nullptr;
    // The logo's pieces in the order of kLogoPieces.
    Image* logoPieces[7] = {};
    Node* MainMenu2 = nullptr;
    Node* MainMenu4 = nullptr;
    Node* MainMenu8 = nullptr;
    Node* title = nullptr;
    panelkit::RoundButton MainMenuPlayButton;
    Node* boardSizeSelector = nullptr;  // the parent of _4X4Button
    panelkit::RoundButton _4X4Button, _5X5Button;
    Text* MainMenuBoardSize = nullptr;
    panelkit::RoundButton MainMenuThemeButton, MainMenuShopButton, MainMenuLeaderboardButton,
        MainMenuSettingsButton;
    Node* CrossPromoOnMainScreen = nullptr;
    // A strip at the top, shown only while another program holds the save file.
    Node* SaveLockedNotice = nullptr;
};

// The seven pieces of the logo, in the order the fill animation names them.
inline constexpr const char* kLogoPieces[] = {"topright", "topleft", "bottomright", "bottomleft",
                                              "top",      "left",    "bottom"};

MainMenuParts BuildMainMenu(Runtime& rt, Node* canvas, const Theme& theme);

}  // namespace vimo
