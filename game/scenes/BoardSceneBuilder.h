#pragma once

#include <functional>

// Builds the puzzle's part of the main scene in code: the long-lived game data, the gameplay
// screen (board with its slot markers, balls, line, preview, celebration, level bar, booster,
// home, new-game and coin buttons, instruction strip), the level-finished panel, the end-of-game
// panel, the new-game confirmation, the shop panel's shell and the main menu's play and size
// buttons. Every object carries the name of the field that refers to it, so code, tests and
// scripts find it by name. The main scene calls this and adds the rest of the shell around it.
// It stands above the board, the shell and the economy: the board's calls out to the screens go
// through the BoardShell hooks filled here.
namespace vimo {

class Button;
struct BoardShell;
class Canvas;
class Node;
class Runtime;
class Text;
class ThemeManager;
struct Theme;

// The main menu's objects the board drives: the play button (ResumeGame), the two size buttons
// (ToogleBoardSize) and the size text. A scene with a menu of its own passes them in; any left
// empty is built here, plainly.
struct BoardMenuParts {
    Node* MainMenuPlayButton = nullptr;
    Button* _4X4Button = nullptr;
    Button* _5X5Button = nullptr;
    Text* BoardSizeText = nullptr;
};

struct BoardSceneBuilder {
    // Components that survive scene loads (game data, pacing clocks, notifications, attribution),
    // on one root object "GameDataController".
    static Node* BuildPersistent(Runtime& runtime);
    // The main scene's puzzle objects under `canvas`, with their components wired and woken.
    // With `themes`, every element it builds that a theme recolours is handed to it.
    // `look` is the theme the screen is built in (plain colours without one).
    // `adjustShell` sees the board's hooks once they are filled and may replace one (a scene that
    // routes a call elsewhere); a hook it leaves empty stops the build with std::logic_error.
    static Node* BuildMain(Runtime& runtime, Canvas* canvas, BoardMenuParts menu = {},
                           ThemeManager* themes = nullptr, const Theme* look = nullptr,
                           const std::function<void(BoardShell&)>& adjustShell = {});
};

}  // namespace vimo
