#pragma once
// Builds the first-game tutorial's scene content and the main scene's booster demonstrations in
// code. Every object carries the name of the field that refers to it, so tests and scripts find it
// by name ("UpperText", "SkipButton", "BoardItem_0_1", "TutorialPanel", "NextButton", ...).
#include <memory>
#include <vector>

#include "game/common/Theme.h"
#include "game/tutorial/TutorialShell.h"

namespace vimo {

class Canvas;
class Node;
class Runtime;

struct TutorialSceneBuilder {
    // The "Tutorial" scene's content under `canvas` (the caller adds the background and the sound
    // manager; the localization controller is added when none is alive): the two instruction lines, the
    // tutorial board with its slot markers, the ball template, the tracing line and the skip button. The
    // balls take their colours from `themes` (the stored "Theme", default 7, held inside the list); the lines
    // and the skip button from the same theme. The scene loads "Main" when it ends.
    static Node* BuildTutorial(Runtime& runtime, Canvas* canvas, std::vector<Theme> themes);
    // The booster demonstrations under the main scene's `canvas`: the tutorial panel (inactive)
    // with its picture board template, pointer and buttons, the TutorialController and the
    // binding that opens the panel when Swap or Delete unlocks. `shell` puts the panel on the scene's
    // panel stack; a null set or one with an empty hook throws std::logic_error naming what is
    // missing, before anything is built.
    static Node* BuildBoosterTutorials(Runtime& runtime, Canvas* canvas,
                                       std::shared_ptr<const TutorialShell> shell);
};

}  // namespace vimo
