#pragma once
// Puts the economy and the rest of the shell into the main scene, after the puzzle's part and the
// main menu are built: the shop's content and its watch panel, the in-game watch button, the daily
// gift, the theme panel, the settings panel with the other-games page, and the rating panel.
// It finds what it hooks by the objects' names: the menu's "MainMenuThemeButton",
// "MainMenuShopButton" and "MainMenuSettingsButton", the gameplay "ShopButton" with its
// "ShopButtonPosition" and "CreditText", and "GamePlayPanel". An absent object is left out.
//
//     EconomySceneBuilder::Build(rt, canvas);   // canvas: the main canvas's object
namespace vimo {

class Node;
class Runtime;
class ThemeManager;

struct EconomySceneBuilder {
    static void Build(Runtime& runtime, Node* canvas, ThemeManager* themes = nullptr);
    // The page with one button per game of the settings' "otherGames" list, inactive until shown.
    static Node* BuildOtherGames(Runtime& runtime, Node* canvas);
    // The watch-video button of the gameplay screen, hidden until the pacing brings it in.
    static Node* BuildInGameWatchButton(Runtime& runtime, Node* gameplay, ThemeManager* themes = nullptr);
};

}  // namespace vimo
