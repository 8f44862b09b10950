#pragma once
// The game's three scenes, registered by name: the start scene "Start" (its Loader picks the
// next one), "Tutorial" and "Main".
#include <cstddef>
#include <string>
#include <vector>

#include "game/common/Theme.h"

namespace vimo {

class Node;
class Runtime;
struct Theme;

inline constexpr const char* kStartScene = "Start";

// `theme` is read by the builders every time a scene loads and must outlive the runtime's scenes.
// Also puts up the focus ring that reaches every button by keyboard and gamepad.
void RegisterGameScenes(Runtime& rt, const Theme& theme);

// The builders, also for tests that build one scene on its own.
void BuildStartScene(Runtime& rt, const Theme& theme);
void BuildTutorialScene(Runtime& rt, const Theme& theme);
void BuildMainScene(Runtime& rt, const Theme& theme);

// The shipped theme list (`fallback` alone when it cannot be read) and the stored theme's place
// in it ("Theme", `unset` when never stored, clamped into the list).
std::vector<Theme> ShippedThemes(const Theme& fallback);
size_t StoredThemeIndex(const std::vector<Theme>& themes, int unset);

// Pieces every scene shares.
void AddSoundManager(Runtime& rt);
// The theme's picture behind the scene's canvases, on a canvas of its own that covers the whole
// screen, so that it also fills the bars beside (or above) a letterboxed canvas. Returns the
// picture's node.
Node* AddBackground(Runtime& rt, const Theme& theme);

}  // namespace vimo
