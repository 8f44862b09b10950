#pragma once
// Builders of the screen manager's own modal panels, for any scene that shows them. Each panel has
// the shape the pop-up slide expects: a full-screen root whose own image is the dimmer (clear until
// opened) and a child "BG" holding the content, parked at y 2000; the root starts inactive.
#include "engine/core/Math.h"

namespace vimo {

class GameUIManager;
class Node;
class Runtime;

struct PanelColors {
    Color card = Color::FromRGBA8(250, 246, 238);
    Color ink = Color::FromRGBA8(61, 58, 92);
    Color yes = Color::FromRGBA8(90, 180, 90);
    Color no = Color::FromRGBA8(210, 95, 90);
    Color header = Color::FromRGBA8(124, 131, 253);
};

// The exit confirmation "exitConfirmPopUp" under `parent` (a full-canvas node): a title and a
// question, localized by "exit_title" and "exit_question", and the buttons "ExitYesButton" (quits)
// and "ExitNoButton" (closes it). It becomes `ui`'s exitConfirmPopUp; the buttons reach the screen
// manager through its single instance when tapped.
Node* BuildExitConfirmPopUp(Runtime& rt, Node* parent, GameUIManager& ui, const PanelColors& colors = {});

}  // namespace vimo
