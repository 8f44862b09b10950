#pragma once
// The game's three scenes, registered by name: the start scene "Start" (its Loader picks the
// next one), "Tutorial" and "Main".
#include <string>

namespace vimo {

class Node;
class Runtime;
struct Theme;

inline constexpr const char* kStartScene = "Start";

// `theme` is read by the builders every time a scene loads and must outlive the runtime's scenes.
void RegisterGameScenes(Runtime& rt, const Theme& theme);

// The builders, also for tests that build one scene on its own.
void BuildStartScene(Runtime& rt, const Theme& theme);
void BuildTutorialScene(Runtime& rt, const Theme& theme);
void BuildMainScene(Runtime& rt, const Theme& theme);

// Pieces every scene shares.
void AddSoundManager(Runtime& rt);
Node* AddBackground(Runtime& rt, Node* canvas, const Theme& theme);

}  // namespace vimo
