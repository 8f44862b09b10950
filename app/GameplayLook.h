#pragma once
// The shell's look for the puzzle's objects: the board's builder makes them plainly (grey boxes
// in a fixed arrangement); this places them for a phone in portrait above the banner room, gives
// the buttons the theme's round faces and icons, the texts the theme's ink and the balls the
// theme's colours. It only moves, sizes and paints: names, wiring and behaviour stay the builder's.
#include <vector>

namespace vimo {

class GameDataController;
class Node;
class Runtime;
struct Theme;

// `canvas` holds "GamePlayPanel" and the panels; call once after the board's builder.
void StyleGameplayScreen(Runtime& rt, Node* canvas, const Theme& theme);

// The balls' colours, value by value, from the theme.
void ThemeBallColours(GameDataController* data, const Theme& theme);

// Each follower takes the leader's scale every frame: a piece that is not animated itself comes
// and goes with one that is.
void ScaleFollows(Node* leader, std::vector<Node*> followers);

}  // namespace vimo
