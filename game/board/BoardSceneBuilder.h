#pragma once
// Builds the puzzle's part of the main scene in code: the long-lived game data, the gameplay
// screen (board with its slot markers, balls, line, preview, celebration, level bar, booster,
// home, new-game and coin buttons, instruction strip), the level-finished panel, the end-of-game
// panel, the new-game confirmation, the shop panel's shell and the main menu's play and size
// buttons. Every object carries the name of the field that refers to it, so code, tests and
// scripts find it by name. The main scene calls this and adds the rest of the shell around it.
namespace vimo {

class Canvas;
class Node;
class Runtime;

struct BoardSceneBuilder {
    // Components that survive scene loads (game data, pacing clocks, notifications, attribution),
    // on one root object "GameDataController".
    static Node* BuildPersistent(Runtime& runtime);
    // The main scene's puzzle objects under `canvas`, with their components wired and woken.
    static Node* BuildMain(Runtime& runtime, Canvas* canvas);
};

}  // namespace vimo
