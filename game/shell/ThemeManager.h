#pragma once
// The colour themes: the list of themes, every element a theme recolours, and the theme panel.
// The current theme ("Theme") is applied when the scene starts and stored at every change; a
// bought theme ("Theme-" + its number) stays owned.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/common/Theme.h"
#include "libs/utilities/SingletonBehaviour.h"

namespace vimo {

class GameDataController;
class GameUIManager;
class Graphic;
class ShopController;
class SoundManager;
class Image;
class Node;
class Text;
class ThemeButton;

class ThemeManager : public Cloneable<ThemeManager, SingletonBehaviour<ThemeManager>> {
  public:
    static constexpr const char* kThemeKey = "Theme";
    static std::string OwnedKey(int index) { return "Theme-" + std::to_string(index); }

    Node* ThemePanel = nullptr;
    std::vector<ThemeButton*> themeButtons;
    std::vector<Theme> themes;  // index = theme number; 0 is the default theme
    std::vector<Color> BallColors;

    // ---- recoloured elements (an image or a text each; any may be absent)
    Image* Background = nullptr;
    Node* DefalutMainMenuBackground = nullptr;
    Graphic *MainMenuPlayButtonBackground = nullptr, *MainMenuPlayButtonIcon = nullptr,
            *MainMenuShopButtonBackground = nullptr, *MainMenuShopButtonIcon = nullptr,
            *MainMenuLeaderboardButtonBackground = nullptr, *MainMenuLeaderboardButtonIcon = nullptr,
            *MainMenuThemeButtonBackground = nullptr, *MainMenuThemeButtonIcon = nullptr,
            *MainMenuSetttingsButtonBackground = nullptr, *MainMenuSettingsButtonIcon = nullptr,
            *MainMenu2 = nullptr, *MainMenu4 = nullptr, *MainMenu8 = nullptr;
    Graphic *MainMenuPreButton = nullptr, *MainMenuNextButton = nullptr, *MainMenuBoardSize = nullptr;
    Graphic *MainMenuLogoTopRight = nullptr, *MainMenuLogoTopLeft = nullptr,
            *MainMenuLogoBottomRight = nullptr, *MainMenuLogoBottomLeft = nullptr, *MainMenuLogoTop = nullptr,
            *MainMenuLogoLeft = nullptr, *MainMenuLogoBottom = nullptr;
    Graphic *ShuffleButton = nullptr, *ShuffleButtonIcon = nullptr, *ShuffleButtonCostText = nullptr,
            *SwapButton = nullptr, *SwapButtonIcon = nullptr, *SwapButtonCostText = nullptr,
            *PauseMenuSwapButton = nullptr, *PauseMenuSwapButtonIcon = nullptr, *DeleteButton = nullptr,
            *DeleteButtonIcon = nullptr, *DeleteButtonCostText = nullptr, *PauseMenuDeleteButton = nullptr,
            *PauseMenuDeleteButtonIcon = nullptr, *MergeButton = nullptr, *MergeButtonImage = nullptr,
            *MergeButtonCostText = nullptr;
    Graphic *GamePlayShopButtonIcon = nullptr, *GamePlayVideoButtonBackground = nullptr,
            *GamePlayVideoButtonIcon = nullptr, *GamePlayVideoButtonCoinIcon = nullptr,
            *GamePlayVideoButtonCost = nullptr, *GamePlayReplayButtonBackground = nullptr,
            *GamePlayReplayButtonIcon = nullptr, *GamePlayHighScore = nullptr, *GamePlayGameScore = nullptr,
            *GamePlayCoinCount = nullptr, *GamePlayCelebrationText = nullptr, *GamePlaySliderBG = nullptr;
    Graphic *SettingsHeader = nullptr, *SettingsMusicFill = nullptr, *SettingsSoundFill = nullptr,
            *SettingsShareButton = nullptr, *SettingsNotificationButton = nullptr,
            *SettingsFeedbackButton = nullptr, *SettingsTutorialButton = nullptr, *ShopHeader = nullptr,
            *RateHeader = nullptr, *RateButton1 = nullptr, *RateButton2 = nullptr, *PauseHeader = nullptr,
            *PauseButton1 = nullptr, *YesNoHeader = nullptr, *YesNoButton1 = nullptr, *YesNoButton2 = nullptr;

    const Theme* theme = nullptr;  // the current theme

    // Handed in by the scene's builder: the screen manager that stacks the panel and scales the
    // menu's halo, the game data whose ball colours follow the theme, the sounds, and the shop a
    // theme button opens when the credit is short.
    Ref<GameUIManager> ui;
    Ref<GameDataController> data;
    Ref<SoundManager> sound;
    Ref<ShopController> shop;

    Graphic *ThemeHeader = nullptr, *ThemeClose = nullptr, *BoosterUpperText = nullptr,
            *BoosterLowerText = nullptr, *BoardPanel = nullptr;
    Color BoardPanelColor = Color::FromRGBA8(236, 233, 255);
    Color BoardPanelDefautColor = Color::FromRGBA8(255, 255, 255, 230);
    Color BoardTextDefautColor = Color::FromRGBA8(60, 60, 70);
    // Our own additions: the pills behind the coin count and the board size, and the menu's title, which
    // takes the board-size ink.
    std::vector<Graphic*> Pills;
    Graphic* MainMenuTitle = nullptr;
    Graphic *DailyGiftButton = nullptr, *DailyGift2xButton = nullptr, *LevelUpHeader = nullptr,
            *DailygiftHeader = nullptr, *WatchPanelCloseButton = nullptr, *WatchPanelWatchButton = nullptr;

    // Loads the theme list from the assets when the scene gave none (a broken list is logged, and
    // the scene keeps its own colours).
    void Awake() override;
    void Start() override;

    void ChangeTheme(int index);
    void IterateTheme();
    void SetBoosterLockColor(Node* button, Color buttoncolor);
    void OpenThemePanel();
    void CloseThemePanel();

    // The element fields the scene's builders left empty, by name: the scene checks this once
    // when it is built.
    std::vector<std::string> UnboundElements() const;

  private:
    struct Slot {
        const char* name;
        Graphic* ThemeManager::*field;
    };
    static const std::vector<Slot>& Slots();
};

}  // namespace vimo
