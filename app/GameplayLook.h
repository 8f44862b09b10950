#pragma once
// The shell's look for the puzzle's objects: the board's builder makes them plainly (grey boxes
// in a fixed arrangement); this places them for a phone in portrait above the banner room, gives
// the buttons the theme's round faces and icons, the texts the theme's ink and the balls the
// theme's colours. It only moves, sizes and paints: names, wiring and behaviour stay the builder's.
namespace vimo {

class GameDataController;
class Node;
class Runtime;
struct ThemeFile;

// `canvas` holds "GamePlayPanel" and the panels; call once after the board's builder.
void StyleGameplayScreen(Runtime& rt, Node* canvas, const ThemeFile& theme);

// The balls' colours, value by value, from the theme.
void ThemeBallColours(GameDataController* data, const ThemeFile& theme);

// The whole main menu shrinks and grows with its play button, which is what the screen manager
// scales between the menu and the board.
void MenuFollowsPlayButton(Node* menuRoot, Node* playButton);

}  // namespace vimo
