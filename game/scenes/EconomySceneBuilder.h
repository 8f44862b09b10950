#pragma once
// Puts the economy and the rest of the shell into the main scene, after the puzzle's part and the
// main menu are built: the shop's content and its watch panel, the in-game watch button, the daily
// gift, the theme panel, the settings panel with the other-games page, and the rating panel.
// It finds what it hooks by the objects' names: the menu's "MainMenuThemeButton",
// "MainMenuShopButton" and "MainMenuSettingsButton", the gameplay "ShopButton" with its
// "ShopButtonPosition" and "CreditText", and "GamePlayPanel". An absent object is left out.
//
// It stands above the economy and the shell, which it composes: the economy's calls to the screens
// go through the EconomyShell hooks filled here.
//
//     EconomySceneBuilder::Build(rt, canvas);   // canvas: the main canvas's object
#include <functional>
#include <memory>

namespace vimo {

struct EconomyShell;
class GameUIManager;
class Node;
class Runtime;
class ThemeManager;

struct EconomySceneBuilder {
    // `adjustShell` sees the economy's hooks once they are filled and may replace one (a scene that
    // routes a call elsewhere); a hook it leaves empty stops the build with std::logic_error.
    static void Build(Runtime& runtime, Node* canvas, ThemeManager* themes = nullptr,
                      const std::function<void(EconomyShell&)>& adjustShell = {});
    // The economy's hooks answered by `ui`, holding it weakly: once it has gone, no screen is in
    // front and the calls do nothing.
    static std::shared_ptr<EconomyShell> Hooks(GameUIManager* ui);
    // The page with one button per game of the settings' "otherGames" list, inactive until shown.
    static Node* BuildOtherGames(Runtime& runtime, Node* canvas);
    // The watch-video button of the gameplay screen, hidden until the pacing brings it in.
    static Node* BuildInGameWatchButton(Runtime& runtime, Node* gameplay, ThemeManager* themes = nullptr);
};

}  // namespace vimo
